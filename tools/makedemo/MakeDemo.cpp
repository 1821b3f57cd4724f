// MakeDemo [--largest] OUT.vdr: writes the demo record, a few days of a
// plausible vehicle in every block kind, made from one scenario so the blocks
// agree; with --largest, the largest well-formed record a recorder can write
// (every block full, about 47 MB), to try the program on a heavy file.
#include "fixtures/DemoBlocks.h"
#include "fixtures/MaximalRecord.h"
#include "fixtures/VdrFileBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool largest = args.size() == 3 && args[1] == QLatin1String("--largest");
    if (args.size() != 2 && !largest) {
        std::fputs("Usage: MakeDemo [--largest] OUT.vdr\n", stderr);
        return 2;
    }
    const QString out = args.last();
    bool written = false;
    if (largest) {
        QFile f(out);
        const QByteArray bytes = MaximalRecordBytes();
        written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    } else {
        const DemoScenario s = MakeDemoScenario();
        VdrFileBuilder file;
        file.add(kBlockTechnicalData, DemoTechnicalDataBlock(s))
            .add(kBlockEventsAndFaults, DemoEventsAndFaultsBlock(s))
            .add(kBlockDriverActivity, DemoDriverActivityBlock(s))
            .add(kBlockDetailedSpeed, DemoDetailedSpeedBlock(s))
            .add(kBlockGpsPositions, DemoGpsPositionsBlock(s))
            .add(kBlockControlLog, DemoControlLogBlock(s));
        written = file.write(out);
    }
    if (!written) {
        std::fprintf(stderr, "MakeDemo: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
