#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
constexpr int kStartMs = 30000;
}

QString SimulatorProgram() {
    return QStringLiteral(VDRSIM_BIN);
}

QString DownloaderProgram() {
    return QStringLiteral(VDRDOWNLOAD_BIN);
}

SimulatorProcess::SimulatorProcess(const QString& recordFile, const QStringList& arguments) {
    mProcess.setProgram(SimulatorProgram());
    mProcess.setArguments(arguments + QStringList{recordFile});
    mProcess.setStandardErrorFile(mDir.filePath(QStringLiteral("log")));
    mProcess.start();
    if (!mProcess.waitForStarted(kStartMs)) return;
    // The first line on standard output is the device.
    const QDeadlineTimer deadline(kStartMs);
    while (!mProcess.canReadLine() && !deadline.hasExpired() && mProcess.state() == QProcess::Running)
        mProcess.waitForReadyRead(100);
    if (mProcess.canReadLine()) mDevice = QString::fromLocal8Bit(mProcess.readLine()).trimmed();
}

SimulatorProcess::~SimulatorProcess() {
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(kStartMs);
    }
}

QStringList SimulatorProcess::log() {
    QFile f(mDir.filePath(QStringLiteral("log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool SimulatorProcess::waitForLog(const QString& text, int count, int ms) {
    const QDeadlineTimer deadline(ms);
    while (log().count(text) < count) {
        if (deadline.hasExpired()) return false;
        if (mProcess.state() == QProcess::NotRunning) return log().count(text) >= count;
        QThread::msleep(20);
    }
    return true;
}
