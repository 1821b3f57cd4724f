// VdrFleet: the fleet archive on the console. See FleetCommands.h.
#include "tools/vdrfleet/FleetCommands.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rovan-ZuvuDuvoreru"));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
    return RunVdrFleet(app.arguments().mid(1), out, stderr);
}
