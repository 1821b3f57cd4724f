#include "shell/RecordVerification.h"

#include "settings/Tools.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// More than any verifier's line; the rest of a long output is dropped unread.
constexpr qsizetype kMaxOutputBytes = 64 * 1024;

// The result file is replaced whole, never written through: a link put in its
// place is replaced, not followed. A folder that cannot be written is left as it is.
void WriteResultFile(const QString& path, const QString& firstLine) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray text = firstLine.isEmpty() ? QByteArray() : firstLine.toLocal8Bit() + '\n';
    if (f.write(text) != text.size()) {
        f.cancelWriting();
        return;
    }
    f.commit();
}

// A copy only this user can read, under the file's own name.
bool WriteCopy(const QString& path, std::span<const std::uint8_t> bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    qsizetype done = 0;
    const auto size = static_cast<qsizetype>(bytes.size());
    while (done < size) {
        const qint64 n = f.write(reinterpret_cast<const char*>(bytes.data()) + done, size - done);
        if (n <= 0) return false;
        done += n;
    }
    return f.flush();
}
} // namespace

VerifyOutcome InterpretVerifierResult(bool ended, const std::optional<QByteArray>& output, int exitCode) {
    VerifyOutcome outcome;
    if (!ended || !output) return outcome;
    const qsizetype end = output->indexOf('\n');
    QByteArray line = end < 0 ? *output : output->left(end);
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return outcome;
    // Console output, in the encoding of the system's file names and terminals.
    outcome.firstLine = QString::fromLocal8Bit(line);
    outcome.kind = line.contains("SUCCESS") && exitCode == 0 ? VerifyOutcome::Kind::Verified
                                                             : VerifyOutcome::Kind::Failed;
    return outcome;
}

QString VerifierProgram() {
    return GetExePath() + kSealCheckProgram;
}

QString VerifierResultPath() {
    return StateFolder() + kSealCheckResult;
}

VerifyOutcome RunVerifier(const QString& path, int timeoutMs, const QString& program) {
    const QString folder = GetExePath();
    const QString resultPath = VerifierResultPath();
    if (ProgramFolderIsShared()) QDir().mkpath(StateFolder());
    // The result file of an earlier run must not stand for this one meanwhile.
    QFile::remove(resultPath);

    QProcess process;
    process.setProgram(program.isEmpty() ? VerifierProgram() : program);
    process.setArguments({path});
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardOutput);

    QByteArray output;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        const QByteArray piece = process.readAllStandardOutput();
        output += piece.left(kMaxOutputBytes - output.size());
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start();
    deadline.start(timeoutMs);
    if (process.state() != QProcess::NotRunning) loop.exec();

    const bool started = process.error() != QProcess::FailedToStart;
    bool ended =
        started && process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        ended = false;
        process.kill();
        process.waitForFinished(5000);
    }
    output += process.readAllStandardOutput().left(kMaxOutputBytes - output.size());
    const VerifyOutcome outcome = InterpretVerifierResult(
        ended, started ? std::optional<QByteArray>(output) : std::nullopt, process.exitCode());
    WriteResultFile(resultPath, outcome.firstLine);
    return outcome;
}

VerifyOutcome VDRVerify(const QString& szFileName, std::span<const std::uint8_t> bytes, int timeoutMs,
                        const QString& program) {
    // QTemporaryDir makes a folder of a fresh random name that only this user
    // may enter (mode 0700), and removes it with the copy.
    QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/vdr-verify-XXXXXX"));
    QString name = QFileInfo(szFileName).fileName();
    if (name.isEmpty()) name = QStringLiteral("record.vdr");
    const QString copy = privateFolder.filePath(name);
    if (!privateFolder.isValid() || !WriteCopy(copy, bytes)) {
        WriteResultFile(VerifierResultPath(), QString());
        return VerifyOutcome();
    }
    return RunVerifier(copy, timeoutMs, program);
}

QString VerifyQuestionText(const VerifyOutcome& outcome) {
    const QString line =
        outcome.kind == VerifyOutcome::Kind::NoAnswer ? kVerifierSilentLine : outcome.firstLine;
    return QStringLiteral("無法成功驗證簽章，是否繼續載入? ") + QLatin1Char('\n') +
           QStringLiteral("回應訊息：") + line;
}
