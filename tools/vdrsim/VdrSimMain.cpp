// VdrSim: a pretend recorder for trying the download without a recorder. It
// serves the blocks of a .vdr file by BlockCode over the frame protocol, on a
// serial device or on a pseudo-terminal pair that it makes; the first line on
// standard output is the device to open in the analyser or in VdrDownload.
#include "PtyLine.h"
#include "RecorderSimulator.h"
#include "link/serial/SerialLine.h"
#include "recordfile/TVDR.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitCannotOpen = 3;

int usage(const QString& problem) {
    if (!problem.isEmpty()) std::fprintf(stderr, "VdrSim: %s\n", qPrintable(problem));
    std::fprintf(stderr,
                 "Usage: VdrSim [--device DEVICE] [--pace] [--prepare MS] [--delay MS] [--slow MS]\n"
                 "              [--fault KIND:CC[:FRAME][:every]]... FILE.vdr\n"
                 "  --device DEVICE  serve on this serial device (115200 bit/s, 8O1); without it a\n"
                 "                   pseudo-terminal pair is made. The device to open is printed first.\n"
                 "  --pace           send at the line rate (10,473 bytes/s)\n"
                 "  --prepare MS     frame 0 of every category comes MS ms after its request\n"
                 "  --delay MS       every reply comes MS ms after its request\n"
                 "  --slow MS        the delay of the slow fault (default 1500)\n"
                 "  --fault          KIND on frame FRAME (default 0) of category CC (hexadecimal),\n"
                 "                   once, or on every request with :every. KIND is one of\n"
                 "                   %s\n",
                 qPrintable(SimulatorFault::Names().join(QStringLiteral(", "))));
    return kExitUsage;
}

bool readMs(const QString& text, int& out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList args = app.arguments().mid(1);

    SimulatorOptions options;
    QString device, file;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&](QString& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--pace")) {
            options.pace = true;
        } else if (a == QLatin1String("--device")) {
            if (!value(device)) return usage(QStringLiteral("--device needs a device"));
        } else if (a == QLatin1String("--prepare") || a == QLatin1String("--delay") ||
                   a == QLatin1String("--slow")) {
            int ms = 0;
            if (!value(v) || !readMs(v, ms)) return usage(a + QStringLiteral(" needs milliseconds"));
            (a == QLatin1String("--prepare") ? options.prepareMs
             : a == QLatin1String("--delay") ? options.delayMs
                                             : options.slowMs) = ms;
        } else if (a == QLatin1String("--fault")) {
            if (!value(v)) return usage(QStringLiteral("--fault needs KIND:CC[:FRAME][:every]"));
            const auto fault = SimulatorFault::Parse(v);
            if (!fault) return usage(QStringLiteral("unknown fault ") + v);
            options.faults.push_back(*fault);
        } else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            return usage(QStringLiteral("unexpected argument ") + a);
        } else {
            file = a;
        }
    }
    if (file.isEmpty()) return usage(QString());

    TVDR vdr;
    if (!vdr.LoadFile(file)) {
        std::fprintf(stderr, "VdrSim: cannot load %s\n", qPrintable(file));
        return kExitCannotOpen;
    }
    std::map<std::uint8_t, QByteArray> categories;
    for (int i = 0; i < vdr.tableCount(); ++i) {
        const std::uint8_t code = vdr.record().DataBlock[static_cast<std::size_t>(i)].u8Code;
        const auto data = vdr.GetData(code);
        categories[code] = QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }

    QString error;
    std::unique_ptr<LinkLine> line;
    PtyLine* pty = nullptr;
    if (device.isEmpty()) {
        auto made = PtyLine::Create(&error);
        pty = made.get();
        if (made) device = made->devicePath();
        line = std::move(made);
    } else {
        line = SerialLine::Open(device, &error);
    }
    if (!line) {
        std::fprintf(stderr, "VdrSim: cannot open %s: %s\n", qPrintable(device), qPrintable(error));
        return kExitCannotOpen;
    }
    std::printf("%s\n", qPrintable(device));
    std::fflush(stdout);

    RecorderSimulator simulator(*line, std::move(categories), options);
    simulator.log = [](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
    };
    // On a pty both ends close; on a serial device the port closes as the program ends.
    simulator.vanish = [&] {
        if (pty) pty->vanish();
        std::fprintf(stderr, "vanished\n");
        std::fflush(stderr);
    };
    if (simulator.serve()) return 0;
    std::fprintf(stderr, "VdrSim: %s\n", qPrintable(line ? line->failure() : QString()));
    return 1;
}
