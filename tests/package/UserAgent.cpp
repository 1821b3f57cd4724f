// A stand-in for the user of the installed analyser. scripts/package-test.sh
// builds it against the system's Qt and loads it into the installed program with
// LD_PRELOAD; the program itself carries no test hook. It types the start-up
// password (VDR_AGENT_PASSWORD), waits for the analysis window to report the
// record given on the command line loaded, closes it, chooses COM3 in the main
// window (a setting the user changes, written at once) and ends the program. It
// writes what it saw, one line each, to the file VDR_AGENT_REPORT:
//   title <main window title>
//   password
//   message <text of any message box>   (answered with No)
//   loaded <status line of the analysis window>
//   chose COM3
//   timeout                             (nothing came within 90 s; exit status 3)
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {
void Report(const QString& line) {
    QFile f(qEnvironmentVariable("VDR_AGENT_REPORT"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(line.toUtf8() + '\n');
}

QWidget* Visible(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
    return nullptr;
}

bool gLoaded = false;
bool gDone = false;
bool gTitled = false;

void Step() {
    if (gDone) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible()) {
            Report(QStringLiteral("message ") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            box->done(QMessageBox::No);
            return;
        }
    }
    if (QWidget* main = Visible("TfMain"); main && !gTitled) {
        gTitled = true;
        Report(QStringLiteral("title ") + main->windowTitle());
    }
    if (QWidget* prompt = Visible("TfInputPasswordEX")) {
        auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("F4Password"));
        auto* ok = prompt->findChild<QPushButton*>(QStringLiteral("B4OK"));
        if (!edit || !ok) return;
        edit->setText(qEnvironmentVariable("VDR_AGENT_PASSWORD"));
        Report(QStringLiteral("password"));
        ok->click();
        return;
    }
    if (QWidget* analyse = Visible("TfAnalyse")) {
        auto* status = analyse->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
        if (status && status->text().endsWith(QStringLiteral("已正確載入"))) {
            gLoaded = true;
            Report(QStringLiteral("loaded") + status->text());
            analyse->close();
        }
        return;
    }
    if (QWidget* main = Visible("TfMain"); main && gLoaded) {
        auto* com3 = main->findChild<QAction*>(QStringLiteral("COM31"));
        if (!com3) return;
        com3->trigger();
        Report(QStringLiteral("chose COM3"));
        gDone = true;
        QTimer::singleShot(500, qApp, [] { QApplication::exit(0); });
    }
}

void Start() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, Step);
    timer->start(200);
    QTimer::singleShot(90000, qApp, [] {
        Report(QStringLiteral("timeout"));
        QApplication::exit(3);
    });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
