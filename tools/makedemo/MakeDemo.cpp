// MakeDemo [--days N] [--start yyyy-mm-dd] [--plate PLATE] OUT.vdr: writes the
// demo record, a few days of a plausible vehicle in every block kind, made from
// one scenario so the blocks agree.
// MakeDemo --largest OUT.vdr: the largest well-formed record a recorder can
// write (every block full, about 47 MB), to try the program on a heavy file.
// MakeDemo --fleet DIR [--vehicles N] [--weeks N]: a week-long record of each
// vehicle for each week, drivers changing vehicles from week to week.
#include "fixtures/DemoBlocks.h"
#include "fixtures/DemoFleet.h"
#include "fixtures/MaximalRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {
int usage() {
    std::fputs("Usage: MakeDemo [--days N] [--start yyyy-mm-dd] [--plate PLATE] OUT.vdr\n"
               "       MakeDemo --largest OUT.vdr\n"
               "       MakeDemo --fleet DIR [--vehicles N] [--weeks N]\n",
               stderr);
    return 2;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool largest = false;
    QString fleet, out;
    DemoOptions demo;
    DemoFleetOptions fleetOptions;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto number = [&](int& n, int min) {
            bool ok = false;
            n = ++i < args.size() ? args[i].toInt(&ok) : 0;
            return ok && n >= min;
        };
        if (a == QLatin1String("--largest")) {
            largest = true;
        } else if (a == QLatin1String("--fleet")) {
            if (++i >= args.size()) return usage();
            fleet = args[i];
        } else if (a == QLatin1String("--days")) {
            if (!number(demo.days, 1)) return usage();
        } else if (a == QLatin1String("--vehicles")) {
            if (!number(fleetOptions.vehicles, 1)) return usage();
        } else if (a == QLatin1String("--weeks")) {
            if (!number(fleetOptions.weeks, 1)) return usage();
        } else if (a == QLatin1String("--plate")) {
            if (++i >= args.size()) return usage();
            demo.plate = args[i];
        } else if (a == QLatin1String("--start")) {
            if (++i >= args.size()) return usage();
            const QStringList ymd = args[i].split(QLatin1Char('-'));
            if (ymd.size() != 3 ||
                !DateTimeValue::fromParts(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt(), 0, 0, 0))
                return usage();
            demo.year = ymd[0].toInt();
            demo.month = ymd[1].toInt();
            demo.day = ymd[2].toInt();
        } else if (a.startsWith(QLatin1String("--")) || !out.isEmpty()) {
            return usage();
        } else {
            out = a;
        }
    }
    if (fleet.isEmpty() == out.isEmpty()) return usage();

    if (!fleet.isEmpty()) {
        fleetOptions.drivers = 2 * fleetOptions.vehicles;
        if (!QDir().mkpath(fleet)) {
            std::fprintf(stderr, "MakeDemo: cannot make %s\n", qPrintable(fleet));
            return 1;
        }
        for (const DemoFleetRecord& r : MakeDemoFleet(fleetOptions))
            if (!writeFile(fleet + QLatin1Char('/') + r.fileName, r.bytes)) {
                std::fprintf(stderr, "MakeDemo: cannot write %s\n", qPrintable(r.fileName));
                return 1;
            }
        return 0;
    }
    bool written = false;
    if (largest) {
        written = writeFile(out, MaximalRecordBytes());
    } else {
        written = writeFile(out, DemoRecordBytes(MakeDemoScenario(demo)));
    }
    if (!written) {
        std::fprintf(stderr, "MakeDemo: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
