// The fleet windows offscreen: an import stopped with 取消 after the file in
// hand while the window stays responsive, the driver search, the timeline's
// hover text and its double-click, which opens the record (its archived bytes,
// verified by SealCheck as any opened file) in the analysis window on the day,
// the vehicle window's days and gaps, and the automatic import of opened files.
#include "FleetArchiveFixture.h"

#include "fleet/ui/DriverTimelineView.h"
#include "fleet/ui/FleetDriverWindow.h"
#include "fleet/ui/FleetImportWindow.h"
#include "fleet/ui/FleetVehicleWindow.h"
#include "recordfile/TVDR.h"
#include "shell/ui/TfAnalyse.h"
#include "shell/ui/TfMain.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/AnalyseWindowRun.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
QStringList visibleDrivers(const FleetDriverWindow& w) {
    QStringList ids;
    for (int i = 0; i < w.LV4Drivers->topLevelItemCount(); ++i)
        if (!w.LV4Drivers->topLevelItem(i)->isHidden()) ids << w.LV4Drivers->topLevelItem(i)->text(0);
    return ids;
}

// The first driving of at least 20 minutes within one day, on a day after the
// period's first: a point 10 minutes into it lies on it whatever the pixel size.
const TimelineChange* firstDrivingChange(const FleetDriverView& v) {
    for (const TimelineChange& t : v.report.timeline) {
        const ArchiveTime at = ToArchiveTime(t.change.ActiveDate);
        const ArchiveTime secondOfDay = at - ArchiveDay(at) * kArchiveSecondsPerDay;
        if (t.change.stateCode() == kStateDriving && ArchiveDay(at) > v.report.fromDay &&
            t.change.Continue >= 20 * DateTimeValue::kMsPerMinute && secondOfDay < 23 * 3600)
            return &t;
    }
    return nullptr;
}
constexpr int kIntoTheChange = 600;
} // namespace

using FleetWindows = FleetArchiveTest;

TEST_F(FleetWindows, ImportStopsAfterTheFileInHandWhenCancelled) {
    FleetImportWindow w;
    w.show();
    // The import waits after its first file until the window has taken the
    // click, so the click falls while files remain.
    std::atomic_int waits{0};
    w.SetAfterFileHook([&](int done) {
        if (done != 1) return;
        ++waits;
        for (int i = 0; i < 3000 && !w.CancelRequested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ASSERT_TRUE(w.Start(database, files, 1));
    EXPECT_FALSE(w.Start(database, files, 1)); // one import at a time
    // The window answers while the import runs: its progress arrives, the button is live.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.PB4Import->value() == 1; }, 20000));
    EXPECT_EQ(w.L4Count->text(), QStringLiteral("已完成 1 / 6 個檔案"));
    EXPECT_EQ(w.L4File->text(), QFileInfo(files[0]).fileName());
    ASSERT_EQ(w.B4Cancel->text(), QStringLiteral("取消"));
    QTest::mouseClick(w.B4Cancel, Qt::LeftButton);
    EXPECT_TRUE(w.CancelRequested());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.summary().has_value(); }, 30000));
    EXPECT_FALSE(w.IsRunning());

    const FleetImportSummary s = *w.summary();
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.files, 6);
    EXPECT_GE(s.imported, 1);
    EXPECT_LE(s.imported, 2); // the file written and the one in the worker's hands
    EXPECT_EQ(recordCount(), s.imported);
    EXPECT_TRUE(w.M4Summary->toPlainText().startsWith(QStringLiteral("匯入已取消。")));
    EXPECT_TRUE(w.M4Summary->toPlainText().contains(
        QStringLiteral("檔案 6 個：匯入 %1，已在資料庫中 0，失敗 0，未驗證 %1，未處理 %2")
            .arg(s.imported)
            .arg(6 - s.imported)));
    EXPECT_EQ(w.B4Cancel->text(), QStringLiteral("關閉"));

    // Again to the end: what the first run wrote is already there, a damaged file fails with its reason.
    const QString damaged = writeFile(QStringLiteral("records/damaged.vdr"), QByteArray("not a record"));
    w.SetAfterFileHook({});
    ASSERT_TRUE(w.Start(database, files + QStringList{damaged}, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.summary().has_value(); }, 60000));
    EXPECT_FALSE(w.summary()->cancelled);
    EXPECT_EQ(w.summary()->already, s.imported);
    EXPECT_EQ(w.summary()->imported, 6 - s.imported);
    ASSERT_EQ(w.summary()->failed.size(), 1u);
    EXPECT_TRUE(w.M4Summary->toPlainText().contains(QStringLiteral("失敗：") + damaged));
    EXPECT_EQ(recordCount(), 6);
}

TEST_F(FleetWindows, ClosingDuringAnImportAsksWhetherToStopIt) {
    FleetImportWindow w;
    w.show();
    w.SetAfterFileHook([&](int done) {
        for (int i = 0; done == 1 && i < 3000 && !w.CancelRequested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ASSERT_TRUE(w.Start(database, files, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.PB4Import->value() == 1; }, 20000));
    {
        ModalScript script;
        script.answer(QMessageBox::No);
        script.start();
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.messages().value(0), QStringLiteral("information:匯入尚未完成，是否停止匯入 ?"));
        EXPECT_TRUE(w.IsRunning());
    }
    ModalScript script;
    script.answer(QMessageBox::Yes);
    script.start();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.IsRunning());
    EXPECT_LT(recordCount(), 6);
}

TEST_F(FleetWindows, DriverSearchByIdentityOrName) {
    importAll();
    FleetDriverWindow w;
    QString error;
    ASSERT_TRUE(w.SetDatabase(database, &error)) << error.toStdString();
    const QStringList all = visibleDrivers(w);
    ASSERT_EQ(all.size(), 6); // two drivers a vehicle, from a pool of six, changing from week to week
    const struct {
        QString typed;
        QStringList shown;
    } cases[] = {
        {QString(), all},
        {DemoFleetDriver(1), {DemoFleetDriver(1)}},
        {DemoFleetDriver(2).left(4).toLower(), {DemoFleetDriver(2)}}, // part of the identity, any case
        {DemoFleetDriverName(3), {DemoFleetDriver(3)}},
        {QStringLiteral("小明"), all}, // part of every name
        {QStringLiteral("nobody"), {}},
    };
    for (const auto& c : cases) {
        // Typed as a whole (the test's key clicks know ASCII only).
        w.E4DriverSearch->setText(c.typed);
        EXPECT_EQ(visibleDrivers(w), c.shown) << c.typed.toStdString();
    }
}

TEST_F(FleetWindows, TimelineHoverTellsTheChangeUnderThePointer) {
    importAll();
    FleetDriverWindow w;
    QString error;
    ASSERT_TRUE(w.SetDatabase(database, &error));
    w.show();
    // Choosing the driver in the list shows the 28 days up to his last change.
    QTreeWidgetItem* item = w.LV4Drivers->findItems(DemoFleetDriver(0), Qt::MatchExactly).value(0);
    ASSERT_TRUE(item);
    w.LV4Drivers->setCurrentItem(item);
    ASSERT_TRUE(w.view().has_value());
    const FleetDriverReport& r = w.view()->report;
    EXPECT_EQ(r.toDay - r.fromDay, 27);
    EXPECT_EQ(w.D4From->date(), FleetDateOf(r.fromDay));
    EXPECT_EQ(w.LV4Days->rowCount(), static_cast<int>(r.period.days.size()));
    EXPECT_TRUE(w.LV4Days->item(0, 1)->text().contains(QLatin1Char('h'))); // hours and minutes

    const TimelineChange* c = firstDrivingChange(*w.view());
    ASSERT_TRUE(c);
    const ArchiveTime at = ToArchiveTime(c->change.ActiveDate);
    const std::int64_t day = ArchiveDay(at);
    const int second = static_cast<int>(at - day * kArchiveSecondsPerDay) + kIntoTheChange;
    QTest::qWaitForWindowExposed(&w);
    const QPoint point = w.TC4Timeline->PointOf(day, second);
    // The pointer goes where the window shows the row: scroll it into view first.
    auto* scroll = qobject_cast<QScrollArea*>(w.TC4Timeline->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    scroll->ensureVisible(point.x(), point.y());
    QTest::qWait(20);
    QTest::mouseMove(w.TC4Timeline, point);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.TC4Timeline->HoverText().isEmpty(); }, 2000));
    const QString text = w.TC4Timeline->HoverText();
    const QString when =
        ArchiveTimeText(at + kIntoTheChange).replace(QLatin1Char('-'), QLatin1Char('/')).left(15);
    // The time to the pixel's resolution (a minute or two), the state and when it began.
    EXPECT_TRUE(text.startsWith(when)) << text.toStdString() << " " << when.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  行駛中（") + ArchiveTimeText(at).mid(11, 5) +
                              QStringLiteral(" 起）")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("車輛：") + c->vehicle)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("連續駕駛："))) << text.toStdString();
    EXPECT_TRUE(w.L4Hover->text().startsWith(when));
    // Outside the rows there is nothing to tell.
    QTest::mouseMove(w.TC4Timeline, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.TC4Timeline->HoverText().isEmpty(); }, 2000));

    // A period that begins in the middle of his week begins in the state of his
    // last change before it (the night's rest, since the evening before), which
    // the timeline shows from midnight on.
    const std::int64_t from = *ArchiveDayFromText(QStringLiteral("2021-06-09"));
    ASSERT_TRUE(w.ShowDriver(DemoFleetDriver(0), from, from + 6));
    const ArchiveTime firstChange = ToArchiveTime(w.view()->report.timeline.front().change.ActiveDate);
    ASSERT_GT(firstChange, from * kArchiveSecondsPerDay + 1800);
    const QString night = w.TC4Timeline->HoverTextAt(w.TC4Timeline->PointOf(from, 1800));
    EXPECT_TRUE(night.startsWith(QStringLiteral("2021/06/09 00:"))) << night.toStdString();
    EXPECT_TRUE(night.contains(QStringLiteral("休息中（06/08 "))) << night.toStdString();
}

class FleetFromMainWindow : public FleetWindows {
  protected:
    void SetUp() override {
        FleetWindows::SetUp();
        main = std::make_unique<TfMain>();
        main->SetScreenSizeSource([] { return QSize(1920, 1080); });
        main->SetVerifierProgram(QStringLiteral(SEALCHECK_PROGRAM));
        analyse = new TfAnalyse(vdr, main.get());
        analyse->SetClock(InstantWindowClock());
        main->SetAnalyseWindow(analyse);
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->IsUnlocked(); }, 5000));
    }
    void TearDown() override {
        main.reset();
        FleetWindows::TearDown();
    }

    struct Shown {
        QString file, driverFrom, driverTo, speedDay, gpsDay;
        bool driverTab = false;
        QStringList questions;
    };
    // Runs the action, answers the verification question with Yes and notes what
    // the analysis window shows once loaded.
    Shown openWith(const std::function<void()>& action) {
        Shown shown;
        ModalScript script;
        script.answer(QMessageBox::Yes);
        script.on<TfAnalyse>(
            [&](TfAnalyse* w) {
                shown.file = w->mszVDRFile;
                shown.driverFrom = w->findChild<QComboBox*>(QStringLiteral("CB4DriverDate1"))->currentText();
                shown.driverTo = w->findChild<QComboBox*>(QStringLiteral("CB4DriverDate2"))->currentText();
                shown.speedDay = w->findChild<QComboBox*>(QStringLiteral("CB4SpeedAllDate"))->currentText();
                shown.gpsDay = w->findChild<QComboBox*>(QStringLiteral("CB4GPSDate"))->currentText();
                shown.driverTab = w->PageControl1->currentWidget() == w->TS4Driver;
                w->close();
            },
            [](TfAnalyse* w) { return !w->mbFormShow && !w->IsLoading(); });
        script.start();
        action();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.done() && !analyse->isVisible(); }, 60000));
        EXPECT_TRUE(script.unexpected().isEmpty())
            << script.unexpected().join(QLatin1Char('\n')).toStdString();
        shown.questions = script.messages();
        return shown;
    }

    TVDR vdr;
    std::unique_ptr<TfMain> main;
    TfAnalyse* analyse = nullptr;
};

TEST_F(FleetFromMainWindow, TimelineDoubleClickOpensTheRecordOnThatDay) {
    importAll();
    main->M4FleetDriverClick();
    FleetDriverWindow* w = main->FleetDriver();
    ASSERT_TRUE(w->isVisible());
    ASSERT_TRUE(w->ShowDriver(DemoFleetDriver(1)));
    const TimelineChange* c = firstDrivingChange(*w->view());
    ASSERT_TRUE(c);
    const ArchiveTime at = ToArchiveTime(c->change.ActiveDate);
    const std::int64_t day = ArchiveDay(at);
    QString file;
    for (const FleetRecordInfo& r : w->view()->report.records)
        if (r.id == c->record) file = r.fileName;
    ASSERT_FALSE(file.isEmpty());
    QTest::qWaitForWindowExposed(w);
    const QPoint point =
        w->TC4Timeline->PointOf(day, static_cast<int>(at - day * kArchiveSecondsPerDay) + kIntoTheChange);

    const Shown shown = openWith([&] { QTest::mouseDClick(w->TC4Timeline, Qt::LeftButton, {}, point); });
    const QString dayText = ArchiveDayText(at).replace(QLatin1Char('-'), QLatin1Char('/'));
    EXPECT_EQ(shown.file, file);
    EXPECT_EQ(shown.driverFrom, dayText);
    EXPECT_EQ(shown.driverTo, dayText);
    EXPECT_EQ(shown.speedDay, dayText);
    EXPECT_EQ(shown.gpsDay, dayText);
    EXPECT_TRUE(shown.driverTab);
    // The archived bytes went through SealCheck: the demo records carry no signature.
    ASSERT_EQ(shown.questions.size(), 1);
    EXPECT_TRUE(shown.questions[0].contains(QStringLiteral("Verification FAILED")))
        << shown.questions[0].toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->isVisible(); }, 5000));
}

TEST_F(FleetFromMainWindow, VehicleWindowListsDaysAndGapsAndOpensADay) {
    // A gap: the second week of the first vehicle is missing.
    QStringList kept;
    for (const QString& f : files)
        if (!f.endsWith(DemoFleetPlate(0) + QStringLiteral("_20210614.vdr"))) kept << f;
    ASSERT_EQ(kept.size(), 5);
    files = kept;
    importAll();
    main->M4FleetVehicleClick();
    FleetVehicleWindow* w = main->FleetVehicle();
    ASSERT_EQ(w->LV4Vehicles->rowCount(), 2);
    const QStringList first{w->LV4Vehicles->item(0, 0)->text(), w->LV4Vehicles->item(0, 1)->text(),
                            w->LV4Vehicles->item(0, 2)->text(), w->LV4Vehicles->item(0, 3)->text(),
                            w->LV4Vehicles->item(0, 4)->text(), w->LV4Vehicles->item(0, 5)->text(),
                            w->LV4Vehicles->item(0, 6)->text()};
    EXPECT_EQ(first, (QStringList{DemoFleetPlate(0), QStringLiteral("2"), QStringLiteral("2021-06-07"),
                                  QStringLiteral("2021-06-27"), QStringLiteral("14"), QStringLiteral("7"),
                                  QStringLiteral("2")}));
    w->LV4Vehicles->selectRow(0);
    ASSERT_EQ(w->LV4VehicleDays->rowCount(), 21);
    EXPECT_EQ(w->LV4VehicleDays->item(7, 0)->text(), QStringLiteral("2021-06-14"));
    EXPECT_EQ(w->LV4VehicleDays->item(7, 1)->text(), QStringLiteral("無記錄（缺漏）"));

    const Shown shown = openWith([&] { w->OpenDayOfRow(16); });
    EXPECT_EQ(shown.file, DemoFleetPlate(0) + QStringLiteral("_20210621.vdr"));
    EXPECT_EQ(shown.driverFrom, QStringLiteral("2021/06/23"));
    EXPECT_TRUE(shown.driverTab);
}

TEST_F(FleetFromMainWindow, OpenedFilesGoIntoTheArchiveOnlyWhenTheSettingIsOn) {
    for (const bool on : {false, true}) {
        FleetAutoImport::SetEnabled(on);
        const Shown shown = openWith([&] { main->OpenFileFromOutside(files[on ? 1 : 0]); });
        EXPECT_EQ(shown.file, files[on ? 1 : 0]);
        main->AutoImport().Wait();
        EXPECT_EQ(recordCount(), on ? 1 : 0) << on;
    }
    ASSERT_EQ(main->AutoImport().Finished().size(), 1u);
    EXPECT_EQ(main->AutoImport().Finished()[0].imported, 1);
}
