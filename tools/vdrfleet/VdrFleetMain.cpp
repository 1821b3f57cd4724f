// VdrFleet: the fleet archive on the console. See FleetCommands.h.
#include "tools/vdrfleet/FleetCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // The printed report draws text and lines: it needs the graphical
    // application, on the offscreen platform unless one is named.
    const bool report = argc > 1 && std::strcmp(argv[1], "report") == 0;
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = report ? std::make_unique<QGuiApplication>(argc, argv)
                                                           : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("Rovan-ZuvuDuvoreru"));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
    return RunVdrFleet(app.arguments().mid(1), out, stderr);
}
