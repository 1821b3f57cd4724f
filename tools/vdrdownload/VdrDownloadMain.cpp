// VdrDownload: downloads a recorder's memory into a new .vdr file from the
// console, with the same run as the analyser's download window.
//
//   VdrDownload [--categories LIST] [--timeout SECONDS] [--keep-going] [--out DIR] DEVICE
//
// Standard error carries the download log, standard output only the path of
// the written file. Exit status: 0 a file was written, 1 none was, 2 usage
// error, 3 the device cannot be opened.
#include "ConsoleView.h"
#include "link/DownloadFileName.h"
#include "link/DownloadRun.h"
#include "link/LinkTimeout.h"
#include "link/PortDevice.h"
#include "link/TBRC.h"
#include "link/serial/SerialLine.h"
#include "recordfile/TVDR.h"
#include "settings/Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {
constexpr int kExitWritten = 0;
constexpr int kExitNoFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCannotOpen = 3;

// An empty problem prints only the usage text, as when no device was given.
int usage(const QString& problem) {
    if (!problem.isEmpty()) std::fprintf(stderr, "VdrDownload: %s\n", problem.toLocal8Bit().constData());
    std::fprintf(
        stderr,
        "Usage: VdrDownload [--categories LIST] [--timeout SECONDS] [--keep-going] [--out DIR] DEVICE\n"
        "  DEVICE            a device path (/dev/ttyUSB0, a pty) or a port number 1-99\n"
        "  --categories LIST BlockCodes in hexadecimal separated by commas, from 00, 01, 03, 04\n"
        "                    (default 00,01,03); 02, the technical data, is always fetched first\n"
        "  --timeout SECONDS the wait for the first frame of a category, 10 to 300\n"
        "                    (default: TimeoutSecond of the settings file)\n"
        "  --keep-going      leave a failed category out instead of breaking off\n"
        "  --out DIR         the folder to write into (default: 記錄下載區 in the program\n"
        "                    folder, or in the home folder when that is shared)\n");
    return kExitUsage;
}

// The categories besides 02H; nullopt for an unknown code.
std::optional<DownloadChoice> parseCategories(const QString& list) {
    // Every category starts off, so only the listed codes are fetched; breakOnFailure keeps its
    // default here and the caller puts its own value back.
    DownloadChoice c;
    c.eventAndFault = c.speed = c.driver = c.gps = false;
    // Empty items, as in "00,,03" or after a trailing comma, are skipped, so an empty list fetches
    // nothing besides 02H.
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const QString code = item.trimmed();
        const uint value = code.toUInt(&ok, 16);
        // Text that is not hexadecimal fails, and so does a code of more than two digits: "001"
        // parses as 1 but is still rejected.
        if (!ok || code.size() > 2) return std::nullopt;
        switch (value) {
        case 0x00:
            c.eventAndFault = true;
            break;
        case 0x01:
            c.speed = true;
            break;
        case 0x02:
            break; // always fetched
        case 0x03:
            c.driver = true;
            break;
        case 0x04:
            c.gps = true;
            break;
        default:
            return std::nullopt;
        }
    }
    return c;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    DownloadChoice choice; // the choice dialog's defaults: 00, 01, 03
    std::optional<int> timeout;
    QString out, device;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it; gives nullopt and
        // leaves i alone when the option is the last argument.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == QLatin1String("--categories")) {
            const auto v = value();
            const auto parsed = v ? parseCategories(*v) : std::nullopt;
            if (!parsed) return usage(QStringLiteral("unknown category in ") + v.value_or(QString()));
            // --keep-going may come before --categories, and the parsed choice replaces every
            // field, so the earlier setting is saved and restored.
            const bool keepGoing = !choice.breakOnFailure;
            choice = *parsed;
            choice.breakOnFailure = !keepGoing;
        } else if (a == QLatin1String("--timeout")) {
            const auto v = value();
            bool ok = false;
            // Decimal only; a missing value leaves ok false, so the option fails.
            const int seconds = v ? v->trimmed().toInt(&ok, 10) : 0;
            if (!ok || !IsLinkTimeout(seconds))
                return usage(QStringLiteral("the timeout must be 10 to 300 seconds"));
            timeout = seconds;
        } else if (a == QLatin1String("--keep-going")) {
            choice.breakOnFailure = false;
        } else if (a == QLatin1String("--out")) {
            const auto v = value();
            if (!v || v->isEmpty()) return usage(QStringLiteral("--out needs a folder"));
            out = *v;
        } else if (a.startsWith(QLatin1String("-")) && a.size() > 1) {
            return usage(QStringLiteral("unknown option ") + a);
        } else if (!device.isEmpty()) {
            return usage(QStringLiteral("one device only"));
        } else {
            device = a;
        }
    }
    if (device.isEmpty()) return usage(QString());

    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // An all-digit argument such as "3" is a port number opened with OpenPort; anything else, such
    // as /dev/ttyUSB0, is opened as a device path; "0" or "100" is a usage error.
    const bool isPortNumber = digits.match(device).hasMatch();
    const int port = isPortNumber ? device.toInt() : 0;
    if (isPortNumber && (port < 1 || port > kPortNumberMax))
        return usage(QStringLiteral("a port number is 1 to 99"));
    // The settings file is read only for what the command line leaves to it.
    if (!timeout || isPortNumber) LoadSettings();
    // A command-line timeout replaces whatever LoadSettings put in TSYS.Timeout, even when the
    // settings were loaded only because a port number was given.
    if (timeout) TSYS.Timeout = *timeout;
    if (out.isEmpty()) out = DownloadFolderPath();

    TBRC brc(OpenSerialLine);
    const bool opened = isPortNumber ? brc.OpenPort(port) : brc.OpenDevice(device);
    if (!opened) {
        // A port number is reported with its COM name and the device name brc gives for it.
        const QString name =
            isPortNumber ? QStringLiteral("COM%1 (%2)").arg(port).arg(brc.DeviceName()) : device;
        std::fprintf(stderr, "%s\n", (QStringLiteral("無法開啟通訊埠 ") + name).toLocal8Bit().constData());
        return kExitCannotOpen;
    }

    TVDR vdr;
    // The Ctrl+C handler exists only from here on, so an interrupt during argument parsing or port
    // opening still ends the program at once.
    ConsoleView view;
    DownloadRun run(brc, vdr, view);
    run.StartDownload(choice, out);
    // The port is closed whether the run succeeded or not, before the exit status is chosen.
    brc.ClosePort();
    if (!run.mbOK) return kExitNoFile;
    // Standard output gets a path only when mbOK is set; the path is made absolute and cleaned, so
    // a relative --out still prints a full path.
    std::printf("%s\n", QDir::cleanPath(QDir(run.FilePath()).absolutePath()).toLocal8Bit().constData());
    return kExitWritten;
}
