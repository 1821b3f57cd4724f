// VdrExport FILE: one JSON document on standard output describing a record file
// and every view the analysis window would show for it, decoded by the same
// stages as the window's loading run. The file is read once; its signature is
// checked on those bytes by the verifier's own code, and a file that verified
// has its signature block left out of every decoder, as in the window.
#include "analysis/RecordModels.h"
#include "recordfile/RecordFileBytes.h"
#include "recordfile/TVDR.h"
#include "tools/vdrexport/ExportSections.h"
#include "verifier/SealCheckCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

namespace {
int usage() {
    std::fputs("Usage: VdrExport [--samples] [--only KEY,KEY] FILE.vdr\n", stderr);
    return 2;
}

ExportVerification verificationOf(const sealcheck::SealCheckOutcome& outcome) {
    return ExportVerification{QString::fromStdString(outcome.line), outcome.status == 0};
}

// Whether leaving the signature block out changes what the decoders read:
// only when its code is that of a data block.
bool signatureBlockHoldsData(const TVDR& vdr) {
    const int last = vdr.tableCount() - 1;
    return last >= 0 && vdr.record().DataBlock[static_cast<std::size_t>(last)].u8Code <= kBlockControlLog;
}

// Reads the file once, loads those bytes and decodes them, with what SealCheck
// says of them; nothing is said of a file too large to be read. The check and
// the decoding run side by side; a file that verified has its signature block
// left out, and is decoded again in the rare case that block holds a data
// block's code, so that it was decoded as data.
bool loadVerified(const QString& file, TVDR& vdr, RecordModels& models,
                  std::optional<ExportVerification>& verified) {
    const QByteArray path = QFile::encodeName(file);
    RecordFileBytes read = RecordFileBytes::Read(file);
    switch (read.status) {
    case RecordFileBytes::Status::Read:
        break;
    case RecordFileBytes::Status::Missing:
    case RecordFileBytes::Status::CannotRead:
        verified = verificationOf(sealcheck::CheckRecordFile(path.constData()));
        return false;
    case RecordFileBytes::Status::TooLarge:
    case RecordFileBytes::Status::OutOfMemory:
        return false;
    }
    // The record keeps the bytes for as long as it lives.
    const std::span<const std::uint8_t> bytes(read.bytes.get(), read.size);
    if (!vdr.LoadBytes(std::move(read.bytes), read.size)) {
        // A record that does not load may have let its bytes go.
        verified = verificationOf(sealcheck::CheckRecordFile(path.constData()));
        return false;
    }
    std::thread checking([&] {
        verified = verificationOf(sealcheck::CheckRecordBytes(
            std::string_view(path.constData(), static_cast<std::size_t>(path.size())), bytes));
    });
    models.AnalyseAllOnTwoThreads(vdr);
    checking.join();
    if (verified->ok) {
        vdr.ExcludeSignatureBlock();
        if (signatureBlockHoldsData(vdr)) models.AnalyseAllOnTwoThreads(vdr);
    }
    return true;
}

// Threads that make the document's pieces beside the one that writes it.
int pieceThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ExportOptions options;
    QStringList only;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--samples")) {
            options.samples = true;
        } else if (a == QLatin1String("--only")) {
            if (++i >= args.size()) return usage();
            only = args[i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            const QStringList known = ExportKeyNames();
            if (only.isEmpty()) return usage();
            for (const QString& key : only)
                if (!known.contains(key)) {
                    std::fprintf(stderr, "VdrExport: unknown key %s\n", qPrintable(key));
                    return usage();
                }
        } else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            return usage();
        } else {
            file = a;
        }
    }
    if (file.isEmpty()) return usage();

    TVDR vdr;
    RecordModels models;
    std::optional<ExportVerification> verified;
    const bool loaded = loadVerified(file, vdr, models, verified);

    QFile out;
    // JsonWriter gathers its output in large pieces; the device adds no buffer of its own.
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
    JsonWriter json(out);
    const bool written =
        WriteExportDocument(json, QFileInfo(file).fileName(), loaded ? &vdr : nullptr, models, options, only,
                            verified ? &*verified : nullptr, pieceThreads());
    out.flush();
    if (!loaded) {
        const bool tooLarge = QFileInfo(file).size() > static_cast<qint64>(kMaxRecordFileBytes);
        std::fprintf(stderr,
                     tooLarge ? "VdrExport: %s: larger than any record file (over 256 MiB), not read\n"
                              : "VdrExport: %s: not a well-formed record file\n",
                     qPrintable(QFileInfo(file).fileName()));
        return 1;
    }
    if (!written) {
        std::fputs("VdrExport: the document could not be written\n", stderr);
        return 1;
    }
    return 0;
}
