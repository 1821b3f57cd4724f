#pragma once
// Checking a record file's signature with the verifier SealCheck before the file
// is analysed.
//
// The file is read once. Those bytes are written to a private temporary folder
// (only this user may enter it; it is removed afterwards) under the file's own
// name, SealCheck is run directly on that copy with its path as the one
// argument (no shell, no script), and its first line on standard output
// decides. The bytes that verified are the bytes the analysis window decodes, so
// replacing the file on disk after the check changes nothing. The line is also
// written to "Result.txt" in the program folder (in a shared program folder: in
// the user's state folder) for anyone who looks there; the program never reads
// that file back.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

inline const QString kSealCheckResult = QStringLiteral("Result.txt");
inline const QString kSealCheckProgram = QStringLiteral("SealCheck");
// A verifier that has not ended after this long is stopped and counts as silent.
inline constexpr int kVerifierTimeoutMs = 120000;

struct VerifyOutcome {
    enum class Kind {
        Verified, // the first output line contains "SUCCESS" and the verifier ended with status 0
        Failed,   // the verifier answered with another line (or with "SUCCESS" and a failure status)
        NoAnswer, // no line: verifier missing, crashed, stopped, or printed nothing
    };
    Kind kind = Kind::NoAnswer;
    QString firstLine; // the verifier's first output line, when it gave one
};

// Decides from what the verifier left: whether it ended by itself within its
// time, its standard output (none when it never ran) and its exit status.
VerifyOutcome InterpretVerifierResult(bool ended, const std::optional<QByteArray>& output, int exitCode);

// Where the verifier's line is left: StateFolder() and "Result.txt".
QString VerifierResultPath();

// The verifier of the program folder (GetExePath()).
QString VerifierProgram();

// Runs the verifier program (empty: the program folder's) on the file at path
// and waits for it to end while pending events are processed, at most
// timeoutMs. Writes the first line to the result file.
VerifyOutcome RunVerifier(const QString& path, int timeoutMs = kVerifierTimeoutMs,
                          const QString& program = {});

// Verifies the bytes of the file szFileName as they were read: the copy in a
// private temporary folder keeps the file's name, so the verifier sees the same
// extension. No answer when the copy cannot be made.
VerifyOutcome VDRVerify(const QString& szFileName, std::span<const std::uint8_t> bytes,
                        int timeoutMs = kVerifierTimeoutMs, const QString& program = {});

// The question asked before a file that did not verify is loaded.
QString VerifyQuestionText(const VerifyOutcome& outcome);
// The line shown in that question when the verifier gave no answer.
inline const QString kVerifierSilentLine = QStringLiteral("驗證程式 SealCheck 沒有回應任何結果");
