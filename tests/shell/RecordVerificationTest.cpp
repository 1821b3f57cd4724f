// Verifying a record file before it is analysed: the bytes read once are what
// the verifier checks, the verifier runs directly on a private copy of them, and
// only its own output decides.
#include "shell/RecordVerification.h"
#include "tests/support/EnvironmentOverride.h"

#include "ShellFixtures.h"
#include "recordfile/RecordFileBytes.h"
#include "settings/Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using Kind = VerifyOutcome::Kind;

std::span<const std::uint8_t> SpanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

struct ResultCase {
    const char* name;
    bool ended;
    bool present; // the verifier ran and its output was read
    const char* bytes;
    int exitCode;
    Kind kind;
    const char* line;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

const ResultCase kResults[] = {
    {"success", true, true, "Verification SUCCESS\n", 0, Kind::Verified, "Verification SUCCESS"},
    {"failed", true, true, "Verification FAILED: -3\n", 252, Kind::Failed, "Verification FAILED: -3"},
    {"first_line_only_crlf", true, true, "File not existed\r\nSUCCESS\r\n", 253, Kind::Failed,
     "File not existed"},
    {"no_line_break", true, true, "Unsupported file type", 254, Kind::Failed, "Unsupported file type"},
    {"success_line_with_a_failure_status", true, true, "Verification SUCCESS\n", 1, Kind::Failed,
     "Verification SUCCESS"},
    {"never_ran", true, false, "", 0, Kind::NoAnswer, ""},
    {"output_empty", true, true, "", 0, Kind::NoAnswer, ""},
    {"empty_first_line", true, true, "\nVerification SUCCESS\n", 0, Kind::NoAnswer, ""},
    {"did_not_end", false, true, "Verification SUCCESS\n", 0, Kind::NoAnswer, ""},
};

class VerifierResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(VerifierResult, DecidesByTheFirstLine) {
    const ResultCase& c = GetParam();
    const VerifyOutcome outcome = InterpretVerifierResult(
        c.ended, c.present ? std::optional<QByteArray>(c.bytes) : std::nullopt, c.exitCode);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.firstLine, QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(RecordVerification, VerifierResult, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerifyQuestion, ShowsTheVerifiersLineOrSaysThatItGaveNone) {
    VerifyOutcome failed{Kind::Failed, QStringLiteral("Verification FAILED: -3")};
    EXPECT_EQ(VerifyQuestionText(failed),
              QStringLiteral("無法成功驗證簽章，是否繼續載入? \n回應訊息：Verification FAILED: -3"));
    EXPECT_EQ(VerifyQuestionText(VerifyOutcome{}),
              QStringLiteral("無法成功驗證簽章，是否繼續載入? \n回應訊息：") + kVerifierSilentLine);
}

// A stand-in verifier in the program folder (or none), run on a record file's bytes.
struct StandInCase {
    const char* name;
    const char* script; // nullptr: no verifier at all
    int timeoutMs;
    Kind kind;
    const char* line;
};
void PrintTo(const StandInCase& c, std::ostream* os) {
    *os << c.name;
}

const StandInCase kStandIns[] = {
    {"verifier_missing", nullptr, 10000, Kind::NoAnswer, ""},
    {"prints_nothing", "exit 0", 10000, Kind::NoAnswer, ""},
    {"prints_an_empty_line", "echo; echo 'Verification SUCCESS'", 10000, Kind::NoAnswer, ""},
    {"killed", "echo 'Verification SUCCESS'; kill -9 $$", 10000, Kind::NoAnswer, ""},
    {"hangs", "sleep 30", 300, Kind::NoAnswer, ""},
    {"answers_failure", "echo 'Verification FAILED: -3'; exit 252", 10000, Kind::Failed,
     "Verification FAILED: -3"},
    {"answers_success", "echo 'Verification SUCCESS'", 10000, Kind::Verified, "Verification SUCCESS"},
    // Only standard output counts: what lands in the result file does not.
    {"fails_but_writes_success_into_the_result_file",
     "echo 'Verification SUCCESS' > Result.txt; echo 'Verification FAILED: -3'; exit 252", 10000,
     Kind::Failed, "Verification FAILED: -3"},
    {"silent_but_writes_success_into_the_result_file", "echo 'Verification SUCCESS' > Result.txt", 10000,
     Kind::NoAnswer, ""},
};

class StandInVerifier : public ::testing::TestWithParam<StandInCase> {};

TEST_P(StandInVerifier, GivesItsOutcome) {
    const StandInCase& c = GetParam();
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    if (c.script) {
        ASSERT_TRUE(folder.installFakeVerifier(c.script));
    }
    QElapsedTimer timer;
    timer.start();
    const VerifyOutcome outcome =
        VDRVerify(folder.file(QStringLiteral("a.vdr")), SpanOf(QByteArray(300, 'r')), c.timeoutMs);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.firstLine, QString::fromLatin1(c.line));
    // A hanging verifier is stopped, not waited for.
    EXPECT_LT(timer.elapsed(), 20000);
    // The result file holds this run's line, for anyone who looks at it.
    EXPECT_EQ(folder.read(kSealCheckResult), *c.line ? QByteArray(c.line) + '\n' : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(RecordVerification, StandInVerifier, ::testing::ValuesIn(kStandIns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordVerification, ResultOfAnEarlierRunIsNeverTakenForThisOne) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    folder.write(kSealCheckResult, "Verification SUCCESS\r\n");
    const VerifyOutcome outcome = VDRVerify(folder.file(QStringLiteral("a.vdr")), SpanOf("x"));
    EXPECT_EQ(outcome.kind, Kind::NoAnswer);
    EXPECT_EQ(folder.read(kSealCheckResult), QByteArray()); // written anew for this run
}

// In a shared program folder the verifier's line goes to the user's state
// folder; the program folder is left as it was.
TEST(RecordVerification, ResultFileOfASharedProgramFolderIsTheUsers) {
    TemporaryHome home;
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid() && home.isValid());
    ASSERT_TRUE(folder.installFakeVerifier("echo 'Verification FAILED: -3'; exit 252"));
    folder.write(kSharedInstallMarker, {});
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const VerifyOutcome outcome = VDRVerify(folder.file(QStringLiteral("a.vdr")), SpanOf("x"));
    EXPECT_EQ(outcome.kind, Kind::Failed);
    const QString result = home.path() + QStringLiteral(".local/state/Rovan-ZuvuDuvoreru/Result.txt");
    EXPECT_EQ(VerifierResultPath(), result);
    QFile f(result);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Verification FAILED: -3\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Another process rewrites the result file with "SUCCESS" as fast as it can
// while the verifier runs and after: the answer is still the verifier's own.
TEST(RecordVerification, ResultFileRewrittenByAnotherProcessChangesNothing) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.installFakeVerifier("sleep 0.3; echo 'Verification FAILED: -3'; exit 252"));
    QProcess writer;
    writer.setWorkingDirectory(folder.path());
    writer.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("while :; do echo 'Verification SUCCESS' > Result.txt; done")});
    ASSERT_TRUE(writer.waitForStarted());
    for (int run = 0; run < 3; ++run) {
        const VerifyOutcome outcome = VDRVerify(folder.file(QStringLiteral("a.vdr")), SpanOf("x"));
        EXPECT_EQ(outcome.kind, Kind::Failed) << run;
        EXPECT_EQ(outcome.firstLine, QStringLiteral("Verification FAILED: -3")) << run;
    }
    writer.kill();
    writer.waitForFinished();
}

// The verifier gets one argument: the path of a copy of exactly the bytes read,
// under the file's own name (blanks, quotes, shell characters, Chinese), in a
// folder of its own that only this user may enter and that is gone afterwards.
// Nothing is run through a shell and no command script is written.
TEST(RecordVerification, VerifierChecksAPrivateCopyOfTheBytes) {
    ProgramFolder folder(QStringLiteral("prog 'q' \"d\" $HOME `id` ;&|<> 程式"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.installFakeVerifier(
        "d=$(dirname \"$1\"); printf '%s\\t%s\\t%s\\t%s\\t%s\\n' \"$#\" \"$(basename \"$1\")\" "
        "\"$(stat -c '%a %u' \"$d\")\" \"$(cat \"$1\")\" \"$1\""));
    const QString names[] = {
        QStringLiteral("D20240101 120000_ABC-1234.VDR"),
        QStringLiteral("it's \"quoted\" $HOME ${x} `touch injected1` $(touch injected2).vdr"),
        QStringLiteral("a;touch injected3;b & c | d > e < f * ? ~ # !.vdr"),
        QStringLiteral("-n  leading dash and  two blanks.vdr"),
        QStringLiteral("back\\slash\\\\ and %1 %%1 %PATH%.vdr"),
    };
    const QByteArray bytes = "the bytes as read";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString original = folder.file(QStringLiteral("記錄下載區/") + name);
        const VerifyOutcome outcome = VDRVerify(original, SpanOf(bytes));
        ASSERT_EQ(outcome.kind, Kind::Failed);
        const QStringList parts = outcome.firstLine.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 5);
        EXPECT_EQ(parts[0], QStringLiteral("1"));
        EXPECT_EQ(parts[1], name);
        EXPECT_EQ(parts[2], QStringLiteral("700 %1").arg(::getuid()));
        EXPECT_EQ(parts[3], QString::fromLatin1(bytes));
        const QFileInfo copy(parts[4]);
        EXPECT_NE(copy.absolutePath(), QFileInfo(original).absolutePath());
        EXPECT_FALSE(QFileInfo::exists(copy.absolutePath())) << "the private folder is removed";
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("SealCheck.cmd"))));
    const QStringList left = QDir(folder.path()).entryList({QStringLiteral("injected*")});
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// The real verifier on record files.
struct RecordCase {
    const char* name;
    bool signed_;
    bool shortFile;
    Kind kind;
    const char* line;
};
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

const RecordCase kRecords[] = {
    {"signed", true, false, Kind::Verified, "Verification SUCCESS"},
    {"written_by_the_download_unsigned", false, false, Kind::Failed, "Verification FAILED: -3"},
    {"shorter_than_a_signature", false, true, Kind::Failed, "Verification FAILED: -1"},
};

class RealVerifier : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RealVerifier, ChecksTheRecordAtAnAwkwardPath) {
    const RecordCase& c = GetParam();
    if (c.signed_ && !VerifierHasDevelopmentKey())
        GTEST_SKIP() << "SealCheck was built with another public key";
    ProgramFolder folder(QStringLiteral("Program Files 'x' $y"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.installVerifier());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("記錄下載區")));
    const QString path = folder.file(QStringLiteral("記錄下載區/it's a \"record\" $(id); `id`.vdr"));
    ASSERT_TRUE(c.shortFile ? WriteShortRecordFile(path) : WriteRecordFile(path, c.signed_));
    const RecordFileBytes file = RecordFileBytes::Read(path);
    ASSERT_TRUE(file.isRead());
    const VerifyOutcome outcome = VDRVerify(path, {file.bytes.get(), file.size});
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.firstLine, QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(RecordVerification, RealVerifier, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
