#pragma once
// The recorder simulator VdrSim as a child process on a pty pair, for the
// tests that download over a real serial line.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimulatorProcess {
  public:
    // Starts VdrSim on the record file with the extra arguments; device() is
    // empty when it did not come up.
    SimulatorProcess(const QString& recordFile, const QStringList& arguments = {});
    ~SimulatorProcess();

    const QString& device() const { return mDevice; }
    // Its standard error so far: one line per request, stop request and fault.
    QStringList log();
    // Waits (generously) until the log has a line equal to text count times.
    bool waitForLog(const QString& text, int count = 1, int ms = 30000);
    bool finished() const { return mProcess.state() == QProcess::NotRunning; }

  private:
    QTemporaryDir mDir; // its standard error goes to a file here, so it never blocks on a pipe
    QProcess mProcess;
    QString mDevice;
};

// The program folders of the build (compile definitions).
QString SimulatorProgram();
QString DownloaderProgram();
