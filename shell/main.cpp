// The analyser. A start while a copy of the program is running in this folder
// raises that copy (and hands it the file argument) and ends. Otherwise the
// splash, the windows and the main window come up; a record file given as the
// argument is opened once the start-up password is accepted, through the same
// signature check as the open dialog.
#include "link/serial/SerialLine.h"
#include "maps/ui/web/MapScheme.h"
#include "maps/ui/web/WebMaps.h"
#include "settings/Tools.h"
#include "settings/ui/ToolkitTranslations.h"
#include "shell/InstanceRequest.h"
#include "shell/VerifierKey.h"
#include "shell/ui/ProgramStart.h"
#include "shell/ui/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// A sanitized build (development and tests): the web engine's library under the
// map windows is not built with the sanitizers. It deletes some of its objects
// through a base of another size and keeps allocations to the end of the
// process; neither is this program's fault, so neither stops it.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\n";
}
#endif

int main(int argc, char** argv) {
    // The map windows' web engine shares the windows' OpenGL contexts; its
    // sandbox refuses to run as root, so a root user's maps run without it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) {
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --no-sandbox");
    }
    // The map pages' own scheme, known to the web engine before it can start.
    RegisterMapScheme();
    QApplication app(argc, argv);
    InstallToolkitTranslations(app);

    QString file = app.arguments().value(1);
    if (!file.isEmpty()) file = QFileInfo(file).absoluteFilePath();

    SingleInstance instance(InstanceKeyFor(GetExePath()));
    if (instance.Start(file) == SingleInstance::Role::HandedOver) return 0;

    // The application title; window titles are shown exactly as the windows set them.
    QApplication::setApplicationName(QStringLiteral("Rovan-ZuvuDuvoreru"));
    QGuiApplication::setDesktopFileName(QStringLiteral("rovan-zuvuduvoreru"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("rovan-zuvuduvoreru")));

    // The key the build's verifier carries (set by the build).
#ifndef VDR_VERIFIER_KEY_FINGERPRINT
#define VDR_VERIFIER_KEY_FINGERPRINT ""
#endif
#ifdef VDR_VERIFIER_DEVELOPMENT_KEY
    SetVerifierKey({QStringLiteral(VDR_VERIFIER_KEY_FINGERPRINT), true});
#else
    SetVerifierKey({QStringLiteral(VDR_VERIFIER_KEY_FINGERPRINT), false});
#endif

    // Everything the program works with is put together by ProgramStart.
    ProgramStart start(OpenSerialLine, WebMapWindowFactory());
    start.Run(file, kSplashWaitMs, &instance);
    return app.exec();
}
