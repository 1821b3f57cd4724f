// The download run on a scripted recorder: categories and their order, the
// progress and log lines, the plate and the file name, failed categories with
// and without breaking off, the stop, a failing line and a file that cannot be written.
#include "link/DownloadRun.h"
#include "fixtures/TechDataBuilder.h"
#include "link/DownloadFileName.h"
#include "link/FrameFormat.h"
#include "link/TBRC.h"
#include "recordfile/TVDR.h"
#include "settings/Big5Codec.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/ProgramFolderTest.h"

#include "FakeLine.h"
#include "RecordingView.h"

#include <QDir>
#include <memory>

namespace {
// Deterministic filler, e.g. seed 1 gives bytes 1, 14, 27, …; each category gets its own seed, so
// a payload stored under the wrong code shows up.
QByteArray pattern(qsizetype n, int seed) {
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 13 + seed) & 0xFF);
    return b;
}

QByteArray techWithPlate(const QString& plate) {
    TechDataBuilder t;
    t.plate = plate;
    return t.bytes();
}

// Injected as the run's start time, it yields the "D20240131_142530" prefix of every file name.
const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 25, 30));

class DownloadRunTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        TSYS.Timeout = 10;
        // The line is handed to brc, which owns it from then on; the fixture keeps the raw pointer
        // so a test can make the line fail. The recorder answers on that same line and clock.
        auto owned = std::make_unique<FakeLine>(clock, true);
        line = owned.get();
        recorder = std::make_unique<FakeRecorder>(*line, clock);
        brc.AttachLine(std::move(owned));
        run.SetStartTime([] { return kStart; });
        // Payloads served by code. The 4321 bytes of 01H span five frames, as the stop test's
        // first case relies on.
        recorder->categories = {{0x02, techWithPlate("ABC-1234")},
                                {0x00, pattern(1200, 1)},
                                {0x01, pattern(4321, 2)},
                                {0x03, pattern(10, 3)},
                                {0x04, pattern(2000, 4)}};
    }
    QString folder() const { return dir.path() + "/記錄下載區"; }
    // Every request for the category is answered with a bad start code.
    void failCategory(std::uint8_t code) {
        // Other codes get nullopt, so the recorder answers them as usual. For the chosen code the
        // byte at index 1 of an empty reply frame is overwritten, and the run reports that as a
        // start-code error.
        recorder->script = [code](const FakeRecorder::Request& r) -> std::optional<Reply> {
            if (r.code != code) return std::nullopt;
            return Reply{{5, ReplyFrame(r.code, {}).replace(1, 1, "\x7B")}};
        };
    }
    // The blocks of the written file, in order.
    std::vector<std::pair<int, QByteArray>> writtenBlocks() {
        std::vector<std::pair<int, QByteArray>> out;
        TVDR vdr;
        // Reads back the file the run wrote, so the blocks are checked as stored rather than as
        // held in memory.
        EXPECT_TRUE(vdr.LoadFile(run.FilePath()));
        for (int i = 0; i < vdr.record().nDataBlockCount; ++i) {
            const TDVRDataBlock& b = vdr.record().DataBlock[static_cast<std::size_t>(i)];
            out.emplace_back(b.u8Code, QByteArray(reinterpret_cast<const char*>(b.Data), b.u32Len));
        }
        return out;
    }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files); }
    // True if any request, for any frame, named the code.
    bool requested(std::uint8_t code) const {
        for (const auto& r : recorder->requests())
            if (r.code == code) return true;
        return false;
    }

    FakeClock clock;
    FakeLine* line = nullptr;
    std::unique_ptr<FakeRecorder> recorder;
    TBRC brc{{}, clock};
    TVDR vdr;
    RecordingView view;
    // Members are initialised in declaration order; brc, vdr and view come before run, which holds
    // them.
    DownloadRun run{brc, vdr, view};
};

// The other tests show the default choice takes 00H to 03H, leaves GPS off and breaks off on a
// failure.
DownloadChoice allCategories() {
    DownloadChoice c;
    c.gps = true;
    return c;
}

TEST_F(DownloadRunTest, EveryCategoryGoesIntoOneFileNamedAfterTheStartAndThePlate) {
    run.StartDownload(allCategories(), folder());
    ASSERT_TRUE(run.mbOK);
    // The name is D, the start time as yyyyMMdd_HHmmss, an underscore, the plate and ".VDR".
    EXPECT_EQ(run.mszFileName, "D20240131_142530_ABC-1234.VDR");
    EXPECT_EQ(run.FilePath(), folder() + "/D20240131_142530_ABC-1234.VDR");
    // 02H is fetched first, ahead of the code order, so the plate is known before the name is
    // built; the count runs over the chosen categories.
    EXPECT_EQ(view.categoryLines,
              (QStringList{"(1/5)：正在下載 (02H) 技術資料", "(2/5)：正在下載 (00H) 事件及故障資料",
                           "(3/5)：正在下載 (01H) 詳細車速資料", "(4/5)：正在下載 (03H) 活動類型資料",
                           "(5/5)：正在下載 (04H) GPS 定位資料"}));
    QStringList log;
    for (const char* category :
         {">> 下載 (02H) 技術資料", ">> 下載 (00H) 事件及故障資料", ">> 下載 (01H) 詳細車速資料",
          ">> 下載 (03H) 活動類型資料", ">> 下載 (04H) GPS 定位資料"})
        log << QString::fromUtf8(category) << "正在準備下載 ..."
            << "本項目下載完成。";
    log << "下載結束";
    EXPECT_EQ(view.memo, log);
    EXPECT_TRUE(view.ended);

    const auto blocks = writtenBlocks();
    ASSERT_EQ(blocks.size(), 5u);
    const int order[] = {0x02, 0x00, 0x01, 0x03, 0x04};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].first, order[i]);
        // Each stored block is exactly the bytes the recorder served for that code.
        EXPECT_EQ(blocks[i].second, recorder->categories[static_cast<std::uint8_t>(order[i])]);
    }
    // The captions, in code page 950.
    TVDR loaded;
    ASSERT_TRUE(loaded.LoadFile(run.FilePath()));
    // For 03H and 04H the stored captions differ from the names shown during the download.
    EXPECT_EQ(loaded.record().DataBlock[3].Caption, TVDR::CaptionBytes("駕駛活動類型資料"));
    EXPECT_EQ(loaded.record().DataBlock[4].Caption, TVDR::CaptionBytes("定位資料"));
    // 05H is never asked for.
    EXPECT_FALSE(requested(0x05));
}

TEST_F(DownloadRunTest, TheCountCoversOnlyTheChosenCategories) {
    DownloadChoice c;
    c.eventAndFault = false;
    c.driver = false;
    run.StartDownload(c, folder());
    EXPECT_EQ(view.categoryLines,
              (QStringList{"(1/2)：正在下載 (02H) 技術資料", "(2/2)：正在下載 (01H) 詳細車速資料"}));
    ASSERT_TRUE(run.mbOK);
    const auto blocks = writtenBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].first, 0x01);
    EXPECT_FALSE(requested(0x00));
    EXPECT_FALSE(requested(0x03));
    EXPECT_FALSE(requested(0x04));
}

TEST_F(DownloadRunTest, ThePlateNamesTheFileWithUnsafeCharactersReplaced) {
    struct Case {
        QByteArray tech;
        QString name;
    };
    TechDataBuilder blank;
    blank.rawPlate = QByteArray(17, ' ');
    const QByteArray full = techWithPlate("ABC-1234");
    const std::vector<Case> cases = {
        {full.left(119), "D20240131_142530_未知車牌.VDR"},
        {blank.bytes().left(120), "D20240131_142530_未知車牌.VDR"},
        {full.left(120), "D20240131_142530_ABC-1234.VDR"},
        {techWithPlate(" 台北 AB-12 "), "D20240131_142530_台北 AB-12.VDR"},
        {techWithPlate("AB/C\\D:E*F?\"<>|"), "D20240131_142530_AB_C_D_E_F_____.VDR"},
        {techWithPlate(".."), "D20240131_142530_...VDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Only 02H is served, yet the default choice asks for more; the run still succeeds and
        // takes its name from the plate.
        recorder->categories = {{0x02, c.tech}};
        view = RecordingView();
        run.StartDownload(DownloadChoice(), folder());
        ASSERT_TRUE(run.mbOK);
        EXPECT_EQ(run.mszFileName, c.name);
        EXPECT_TRUE(QFileInfo::exists(folder() + "/" + c.name));
        // The technical data in the file are the bytes that came, plate included.
        EXPECT_EQ(writtenBlocks().at(0).second, c.tech);
    }
    // Control characters, here a tab and DEL, are replaced as well.
    EXPECT_EQ(FileNamePlate(QStringLiteral("A\tB\x7F")), "A_B_");
}

TEST_F(DownloadRunTest, AFailedCategoryIsLeftOutWhenTheRunGoesOn) {
    // breakOnFailure is off and GPS is off by default, so four categories are chosen and only 01H
    // fails.
    failCategory(0x01);
    DownloadChoice c;
    c.breakOnFailure = false;
    run.StartDownload(c, folder());
    ASSERT_TRUE(run.mbOK);
    const auto blocks = writtenBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].first, 0x02);
    EXPECT_EQ(blocks[1].first, 0x00);
    EXPECT_EQ(blocks[2].first, 0x03);
    // The count goes on past the failed category.
    EXPECT_EQ(view.categoryLines.last(), "(4/4)：正在下載 (03H) 活動類型資料");
    EXPECT_TRUE(view.memo.contains("下載錯誤。Frame [0] 封包格式有誤 (起始碼異常)"));
    EXPECT_EQ(view.memo.last(), "下載結束");
}

TEST_F(DownloadRunTest, AFailedCategoryBreaksTheRunOffWhenChosen) {
    failCategory(0x00);
    // The default choice breaks off, so the failure of 00H after 02H ends the run. 01H is never
    // asked for, no file is written and no end line is logged.
    run.StartDownload(DownloadChoice(), folder());
    EXPECT_FALSE(run.mbOK);
    EXPECT_TRUE(run.mszFileName.isEmpty());
    EXPECT_EQ(view.memo.last(), "中斷下載 ...");
    EXPECT_FALSE(view.memo.contains("下載結束"));
    EXPECT_EQ(view.progress.last(), "中斷下載 ...");
    EXPECT_FALSE(view.ended);
    EXPECT_FALSE(requested(0x01));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(DownloadRunTest, WithoutTheTechnicalDataThePlateIsUnknownAndWithNothingNoFileIsWritten) {
    // With 02H failing and the run going on, the plate is unknown and the other three categories
    // are still written.
    failCategory(0x02);
    DownloadChoice c;
    c.breakOnFailure = false;
    run.StartDownload(c, folder());
    ASSERT_TRUE(run.mbOK);
    EXPECT_EQ(run.mszFileName, "D20240131_142530_未知車牌.VDR");
    EXPECT_EQ(writtenBlocks().size(), 3u);

    // Every category failing: the log ends with "下載結束" and nothing is written.
    recorder->script = [](const FakeRecorder::Request&) -> std::optional<Reply> { return Reply{}; };
    QDir(folder()).removeRecursively();
    view = RecordingView();
    run.StartDownload(c, folder());
    EXPECT_FALSE(run.mbOK);
    EXPECT_TRUE(run.mszFileName.isEmpty());
    EXPECT_EQ(view.memo.last(), "下載結束");
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(DownloadRunTest, AStopEndsTheCategoryAndTheRunWithoutAFile) {
    struct Case {
        const char* name;
        int speedBytes;
        QString when;   // the progress text at which the stop is pressed
        int nth;        // its occurrence
        bool completes; // 01H ends normally before the run is broken off
    };
    // Pressed while frame 3 of 01H is awaited, 01H ends after that frame. The
    // one frame of a category that lands just after the press completes it,
    // and the run ends after it.
    for (const Case& c : {Case{"frame 3 of five", 4321, "下載 Frame [3] ...", 1, false},
                          Case{"the only frame", 500, "正在準備下載 ...", 3, true}}) {
        SCOPED_TRACE(c.name);
        // Re-running SetUp gives each case a fresh line, recorder and payloads before 01H is
        // resized.
        SetUp();
        recorder->categories[0x01] = pattern(c.speedBytes, 2);
        view = RecordingView();
        int seen = 0;
        view.onProgress = [&](const QString& text) {
            // The stop is set on the nth appearance of that progress text. In the second case the
            // third "preparing" line belongs to 01H, whose single 500-byte frame then still
            // completes.
            if (text == c.when && ++seen == c.nth) view.stop = true;
        };
        run.StartDownload(DownloadChoice(), folder());
        EXPECT_FALSE(run.mbOK);
        EXPECT_EQ(view.memo.last(), "中斷下載 ...");
        // 02H and 00H always complete; 01H completes only in the second case.
        EXPECT_EQ(view.memo.count("本項目下載完成。"), c.completes ? 3 : 2);
        // A stop must not be logged as a frame error.
        EXPECT_FALSE(view.memo.join('\n').contains("Frame ["));
        EXPECT_FALSE(requested(0x03));
        EXPECT_TRUE(filesInFolder().isEmpty());
        int stops = 0;
        for (const auto& r : recorder->requests())
            stops += r.frame == kStopFrameNo;
        EXPECT_EQ(stops, c.completes ? 0 : 2);
    }
}

TEST_F(DownloadRunTest, AFailingLineEndsTheRunWithItsTextAndNoFile) {
    DownloadChoice c;
    c.breakOnFailure = false;
    recorder->script = [this](const FakeRecorder::Request& r) -> std::optional<Reply> {
        // The line fails as frame 2 of 01H is asked for; even with breakOnFailure off, that ends
        // the whole run.
        if (r.code == 0x01 && r.frame == 2) line->fail("/dev/ttyUSB0 裝置已移除或無法使用");
        return std::nullopt;
    };
    run.StartDownload(c, folder());
    EXPECT_FALSE(run.mbOK);
    EXPECT_EQ(view.memo.mid(view.memo.size() - 2),
              (QStringList{"通訊埠錯誤：/dev/ttyUSB0 裝置已移除或無法使用", "中斷下載 ..."}));
    EXPECT_FALSE(requested(0x03));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(DownloadRunTest, AFileThatCannotBeWrittenIsSaidInTheLog) {
    // A plain file where the folder should be.
    writeFile("blocked", "x");
    const QString blocked = dir.path() + "/blocked";
    run.StartDownload(DownloadChoice(), blocked);
    EXPECT_FALSE(run.mbOK);
    // The name is still built from the plate, but FilePath() stays empty because nothing was
    // written; the write error comes after the end line.
    EXPECT_EQ(run.mszFileName, "D20240131_142530_ABC-1234.VDR");
    EXPECT_TRUE(run.FilePath().isEmpty());
    EXPECT_EQ(view.memo.mid(view.memo.size() - 2),
              (QStringList{"下載結束", "無法寫入檔案 " + blocked + "/D20240131_142530_ABC-1234.VDR"}));
}
// The download folder: 記錄下載區 in a program folder this user may write; in a
// shared one 記錄下載區 in the home folder, or the absolute folder the user chose
// in the settings (a relative one is not taken).
class DownloadFolderTest : public ProgramFolderTest {};

TEST_F(DownloadFolderTest, FollowsTheProgramFolderAndTheUsersChoice) {
    TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    // Program and home paths end in '/', and every expected folder does too.
    const QString program = dir.path() + QLatin1Char('/');
    struct Case {
        const char* name;
        bool shared;
        QString chosen;
        QString expected;
    };
    // In a writable program folder the chosen folder is ignored. A shared install takes the chosen
    // folder only when it is absolute; otherwise it falls back to the home folder.
    const Case cases[] = {
        {"writable", false, {}, program + "記錄下載區/"},
        {"writable_choice_not_read", false, "/srv/records", program + "記錄下載區/"},
        {"shared", true, {}, home.path() + "記錄下載區/"},
        {"shared_chosen", true, "/srv/records", "/srv/records/"},
        {"shared_relative_choice", true, "records", home.path() + "記錄下載區/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is removed first, so only the shared cases run with it present.
        QFile::remove(program + kSharedInstallMarker);
        if (c.shared) writeFile(kSharedInstallMarker, {});
        // The key is written even when empty, so an earlier case's choice does not linger.
        WriteIniString("SET", kDownloadFolderKey, c.chosen);
        EXPECT_EQ(DownloadFolderPath(), c.expected);
    }
}
} // namespace
