// The archive on SQLite and on a real PostgreSQL server: overlapping downloads
// stored once with the verified row winning, re-imports that change nothing, a
// damaged file among good ones, a driver's time across two trucks, records
// written back byte for byte, and two importers at once.
#include "ArchiveFixture.h"

#include "fixtures/DemoFleet.h"
#include "fixtures/DriverActivityBuilder.h"
#include "fixtures/MaximalRecord.h"
#include "fixtures/OverlappingSpeed.h"
#include "fixtures/VdrFileBuilder.h"
#include "fleet/db/FleetDriverMinutes.h"
#include "fleet/db/FleetImport.h"
#include "fleet/db/FleetQueries.h"
#include "fleet/db/FleetStore.h"
#include "tools/vdrfleet/FleetCommands.h"
#include "verifier/SealCheckCommand.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

namespace {
const QString kDriver = QStringLiteral("A123456789");

class Archive : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        archive = std::make_unique<TestArchive>(GetParam());
        ASSERT_FALSE(archive->address().isEmpty()) << archive->error().toStdString();
        db = archive->open();
        ASSERT_NE(db, nullptr) << archive->error().toStdString();
    }
    void TearDown() override {
        db.reset();
        archive.reset();
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    FleetImportSummary import(const QStringList& paths, int jobs = 2) {
        FleetImportOptions o;
        o.jobs = jobs;
        return FleetImportFiles(*db, FleetRecordFiles(paths), o);
    }
    int count(const QString& table) {
        QSqlQuery q(db->connection());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next() ? q.value(0).toInt() : -1;
    }
    // The speed minutes stored for the test day, by time.
    std::map<ArchiveTime, ArchiveSpeedMinute> speedMinutes() {
        std::map<ArchiveTime, ArchiveSpeedMinute> minutes;
        QSqlQuery q(db->connection());
        if (q.exec(QStringLiteral("SELECT hour, minutes FROM speed_hours")))
            while (q.next())
                for (const ArchiveSpeedMinute& m :
                     UnpackSpeedHour(q.value(0).toLongLong(), q.value(1).toByteArray()))
                    minutes[m.minute] = m;
        return minutes;
    }
    int speedAt(int hour, int minute) {
        const auto all = speedMinutes();
        const auto it = all.find(ToArchiveTime(*DateTimeValue::fromParts(2024, 3, 4, hour, minute, 0)));
        return it == all.end() ? -1 : it->second.speeds[0];
    }
    // VdrFleet's commands in this process: exit status and standard output.
    std::pair<int, QByteArray> fleet(QStringList args) {
        args.insert(1, QStringLiteral("--db"));
        args.insert(2, archive->address());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const int status = RunVdrFleet(args, out, stderr);
        return {status, out.data()};
    }

    QTemporaryDir files;
    std::unique_ptr<TestArchive> archive;
    std::unique_ptr<FleetDatabase> db;
};

std::vector<TestMinute> minutes(int from, int to, int kmh) {
    std::vector<TestMinute> m;
    for (int i = from; i <= to; ++i)
        m.push_back({8, i, kmh});
    return m;
}
} // namespace

// Two downloads of one truck overlap by five minutes, one of which differs.
// Each row is stored once; the difference is a conflict; the verified record's
// row wins over an unverified one, else the first stays.
TEST_P(Archive, OverlappingDownloadsAreStoredOnceAndTheVerifiedRowWins) {
    // Record a: 08:00-08:09 at 50 km/h. Record b: 08:05-08:14 at 50, but 08:05 at 60.
    struct Case {
        const char* name;
        bool bFirst, aSigned, bSigned;
        int speedAt0805;
    };
    const Case cases[] = {
        {"unverified, then a verified one that differs", false, false, true, 60},
        {"verified, then an unverified one that differs", true, false, true, 60},
        {"both unverified: the first stays", false, false, false, 50},
        {"both verified: the first stays", true, true, true, 60},
        {"a verified one replaces an earlier unverified one", true, true, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestArchive fresh(GetParam());
        db = fresh.open();
        ASSERT_NE(db, nullptr) << fresh.error().toStdString();
        std::vector<TestMinute> second = minutes(5, 14, 50);
        second[0].kmh = 60;
        const QByteArray a =
            TestRecord(QStringLiteral("AAA-0001"), 4, minutes(0, 9, 50), {{8, 0, '1', kDriver}}, c.aSigned);
        const QByteArray b = TestRecord(QStringLiteral("AAA-0001"), 4, second,
                                        {{8, 0, '1', kDriver}, {8, 14, '4', kDriver}}, c.bSigned);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        const QString pa = write(QStringLiteral("a.vdr"), a), pb = write(QStringLiteral("b.vdr"), b);
        FleetImportSummary s1 = import({c.bFirst ? pb : pa});
        FleetImportSummary s2 = import({c.bFirst ? pa : pb});
        EXPECT_EQ(s1.imported + s2.imported, 2);
        EXPECT_EQ(s1.conflicts + s2.conflicts, 1);
        EXPECT_EQ(s1.unverified + s2.unverified, int(!c.aSigned) + int(!c.bSigned));
        EXPECT_EQ(speedMinutes().size(), 15u);
        EXPECT_EQ(count(QStringLiteral("activity")), 2);
        EXPECT_EQ(speedAt(8, 5), c.speedAt0805);
        EXPECT_EQ(speedAt(8, 9), 50);
        db.reset();
    }
}

// The same bytes again, under any name, change nothing at all.
TEST_P(Archive, ImportingTheSameBytesAgainChangesNothing) {
    const QByteArray demo = MakeDemoFleet({1, 1, 2}).front().bytes;
    const FleetImportSummary first = import({write(QStringLiteral("a/demo.vdr"), demo)});
    ASSERT_EQ(first.imported, 1);
    const QByteArray before = archive->content();
    const FleetImportSummary again =
        import({write(QStringLiteral("a/demo.vdr"), demo), write(QStringLiteral("b/copy.VDR"), demo)});
    EXPECT_EQ(again.files, 2);
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.already, 2);
    EXPECT_EQ(again.conflicts, 0);
    EXPECT_EQ(archive->content(), before);
}

// A damaged file is reported and skipped; files in sub-folders and with
// upper-case extensions are found; other files are not taken.
TEST_P(Archive, ADamagedFileAmongGoodOnesIsReportedAndTheRestGoOn) {
    const std::vector<DemoFleetRecord> fleetRecords = MakeDemoFleet({2, 1, 4});
    write(QStringLiteral("in/one.vdr"), fleetRecords[0].bytes);
    write(QStringLiteral("in/deeper/two.VDR"), fleetRecords[1].bytes);
    write(QStringLiteral("in/broken.vdr"), fleetRecords[0].bytes.left(5000));
    write(QStringLiteral("in/notes.txt"), "not a record");
    const auto [status, json] = fleet({QStringLiteral("import"), files.filePath(QStringLiteral("in"))});
    EXPECT_EQ(status, kFleetExitSomeFailed);
    EXPECT_TRUE(json.contains("\"files\": 3")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"imported\": 2")) << json.toStdString();
    EXPECT_TRUE(json.contains("broken.vdr")) << json.toStdString();
    EXPECT_TRUE(json.contains("不是格式正確的記錄檔")) << json.toStdString();
    EXPECT_EQ(count(QStringLiteral("records")), 2);
    EXPECT_EQ(FleetVehicles(*db).size(), 2u);
}

// Truck A from 08:00 to 11:00, truck B from 11:10 to 13:00, each a record of
// its own: the archive joins them into 5h00 of continuous driving at 13:00.
TEST_P(Archive, ADriversTimeRunsOnAcrossTwoTrucks) {
    import({write(QStringLiteral("a.vdr"), TestRecord(QStringLiteral("AAA-0001"), 4, minutes(0, 59, 70),
                                                      {{8, 0, '1', kDriver},
                                                       { 11,
                                                         0,
                                                         '4',
                                                         kDriver }},
                                                      false)),
            write(QStringLiteral("b.vdr"), TestRecord(QStringLiteral("BBB-0002"), 4, {},
                                                      {{11, 10, '1', kDriver},
                                                       { 13,
                                                         0,
                                                         '4',
                                                         kDriver }},
                                                      true))});
    const std::optional<FleetDriverReport> r = FleetDriverDays(*db, kDriver, std::nullopt, std::nullopt, 60);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->period.fourHours.size(), 1u);
    EXPECT_EQ(ArchiveTimeText(r->period.fourHours[0].at), QStringLiteral("2024-03-04 13:00:00"));
    EXPECT_EQ(r->period.fourHours[0].vehicle, QStringLiteral("BBB-0002"));
    EXPECT_EQ(r->period.fourHours[0].continuousDrivingSeconds, 5 * 3600);
    ASSERT_EQ(r->period.days.size(), 1u);
    const DriverDay& d = r->period.days[0];
    EXPECT_EQ(d.drivingSeconds, (3 * 60 + 110) * 60);
    EXPECT_EQ(d.vehicles, (QStringList{QStringLiteral("AAA-0001"), QStringLiteral("BBB-0002")}));
    EXPECT_EQ(d.overLimitHalfSeconds, 60 * 120);
    // The period ends on the driver's last day; both records stand under it, one unverified.
    EXPECT_EQ(ArchiveDayText(r->toDay * kArchiveSecondsPerDay), QStringLiteral("2024-03-04"));
    EXPECT_EQ(r->toDay - r->fromDay, 27);
    ASSERT_EQ(r->records.size(), 2u);
    EXPECT_FALSE(r->records[0].verified);
    EXPECT_TRUE(r->records[1].verified);

    EXPECT_FALSE(FleetDriverDays(*db, QStringLiteral("Z000000000"), std::nullopt, std::nullopt, 90));

    // What the driver window draws: the 60 minutes at 70 km/h over a limit
    // of 60 in truck A, and, for a period that begins the next day, the state
    // the driver was left in (the rest at 13:00 in truck B).
    const std::optional<FleetDriverView> view =
        FleetDriverViewOf(*db, kDriver, std::nullopt, std::nullopt, 60);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->report.period.overLimit.size(), 60u);
    EXPECT_EQ(view->report.period.overLimit.front().vehicle, QStringLiteral("AAA-0001"));
    EXPECT_EQ(ArchiveTimeText(view->report.period.overLimit.front().minute),
              QStringLiteral("2024-03-04 08:00:00"));
    const std::optional<FleetDriverView> next =
        FleetDriverViewOf(*db, kDriver, r->toDay + 1, r->toDay + 1, 60);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->report.timeline.empty());
    ASSERT_TRUE(next->report.before);
    EXPECT_EQ(next->report.before->vehicle, QStringLiteral("BBB-0002"));
    const std::vector<TimelineChange> drawn = next->drawnTimeline();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].change.stateCode(), kStateResting);
}

// Records of odd but legal shapes: one minute repeated 65,535 times keeps its
// first record; minutes starting every 30 seconds are all kept, two to a clock
// minute; a driver's day reads them back.
TEST_P(Archive, OverlappingMinutesOfAFaultyClockAreKeptAsTheChartsKeepThem) {
    struct Case {
        SpeedOverlap overlap;
        std::size_t stored;
    };
    for (const Case c : {Case{SpeedOverlap::SameMinute, 1u}, Case{SpeedOverlap::EveryThirtySeconds, 4000u}}) {
        TestArchive fresh(GetParam());
        db = fresh.open();
        ASSERT_NE(db, nullptr) << fresh.error().toStdString();
        VdrFileBuilder file;
        file.add(kBlockDriverActivity, DriverActivityBuilder()
                                           .add(kDriver, QStringLiteral("測試"),
                                                DriverActivityBuilder::Activity('1'), MaximalRecordStart())
                                           .bytes())
            .add(kBlockDetailedSpeed, OverlappingSpeedBlock(c.overlap, 4000));
        const FleetImportSummary s = import({write(QStringLiteral("odd.vdr"), file.bytes())});
        ASSERT_EQ(s.imported, 1);
        const auto minutes = speedMinutes();
        EXPECT_EQ(minutes.size(), c.stored);
        const std::int64_t day = ArchiveDay(ToArchiveTime(MaximalRecordStart()));
        const std::optional<FleetDriverReport> r = FleetDriverDays(*db, kDriver, day, day + 2, 90);
        ASSERT_TRUE(r);
        ASSERT_FALSE(r->period.days.empty());
        double metres = 0;
        for (const DriverDay& d : r->period.days)
            metres += d.metres;
        double expected = 0;
        for (const auto& [t, m] : minutes)
            if (ArchiveDay(t) <= day + 2) expected += m.metres;
        EXPECT_NEAR(metres, expected, 1e-6);
        db.reset();
    }
}

// A stored record comes back byte for byte and verifies, after its file is gone.
TEST_P(Archive, ARecordIsWrittenBackByteForByteAndVerifies) {
    const QByteArray signedDemo = SignWithDevelopmentKey(MakeDemoFleet({1, 1, 2}).front().bytes);
    ASSERT_FALSE(signedDemo.isEmpty());
    const QString path = write(QStringLiteral("signed.vdr"), signedDemo);
    const FleetImportSummary s = import({path});
    ASSERT_EQ(s.imported, 1);
    QFile::remove(path);
    const QString sha = QString::fromLatin1(ArchiveSha256(signedDemo));
    const QString back = files.filePath(QStringLiteral("back.vdr"));
    EXPECT_EQ(fleet({QStringLiteral("record"), sha, back}).first, kFleetExitDone);
    QFile f(back);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, signedDemo);
#ifdef SEALCHECK_DEFAULT_KEY
    EXPECT_EQ(s.unverified, 0);
    const sealcheck::SealCheckOutcome outcome = sealcheck::CheckRecordBytes(
        "back.vdr", std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  static_cast<std::size_t>(bytes.size())));
    EXPECT_EQ(outcome.status, 0) << outcome.line;
#endif
    EXPECT_EQ(fleet({QStringLiteral("record"), QString(64, QLatin1Char('0')), back}).first,
              kFleetExitSomeFailed);
}

// Two importers at once with overlapping files end with the content of one
// import: no error, no duplicate (on SQLite the second waits for the first).
TEST_P(Archive, TwoImportersAtOnceEndAsOneImport) {
    QStringList all;
    for (const DemoFleetRecord& r : MakeDemoFleet({3, 2, 6}))
        all << write(QStringLiteral("fleet/") + r.fileName, r.bytes);
    const QStringList firstHalf = all.mid(0, 4), secondHalf = all.mid(2);

    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(QStringLiteral(VDRFLEET_BIN),
            QStringList{"import", "--db", archive->address(), "--jobs", "2"} + firstHalf);
    b.start(QStringLiteral(VDRFLEET_BIN),
            QStringList{"import", "--db", archive->address(), "--jobs", "2"} + secondHalf);
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    TestArchive single(GetParam());
    {
        const std::unique_ptr<FleetDatabase> one = single.open();
        ASSERT_NE(one, nullptr) << single.error().toStdString();
        const FleetImportSummary s = FleetImportFiles(*one, all, {});
        ASSERT_EQ(s.imported, all.size());
    }
    EXPECT_EQ(archive->content(), single.content());
    EXPECT_EQ(count(QStringLiteral("records")), all.size());
}

INSTANTIATE_TEST_SUITE_P(Databases, Archive, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& i) { return BackendName(i.param); });

// The same questions give the same JSON on both databases.
TEST(ArchiveBackends, TheSameQueryGivesTheSameJsonOnBothDatabases) {
    QTemporaryDir dir;
    QStringList paths;
    for (const DemoFleetRecord& r : MakeDemoFleet({2, 2, 4})) {
        paths << dir.filePath(r.fileName);
        ASSERT_TRUE(WriteBytes(paths.back(), r.bytes));
    }
    // Driver 1 drives vehicle 0 in both weeks.
    const QString plate = DemoFleetPlate(0), driver = DemoFleetDriver(1);
    const QList<QStringList> queries = {
        {"vehicles"},       {"drivers"},
        {"driver", driver}, {"driver", driver, "--from", "2021-06-10", "--to", "2021-06-16", "--limit", "80"},
        {"vehicle", plate}, {"vehicle", plate, "--from", "2021-06-01", "--to", "2021-06-30"},
    };
    std::vector<QList<QByteArray>> answers;
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        TestArchive archive(backend);
        ASSERT_FALSE(archive.address().isEmpty()) << archive.error().toStdString();
        QList<QByteArray> out;
        QBuffer importOut;
        importOut.open(QIODevice::WriteOnly);
        ASSERT_EQ(RunVdrFleet(QStringList{"import", "--db", archive.address()} + paths, importOut, stderr),
                  kFleetExitDone);
        for (QStringList q : queries) {
            q.insert(1, "--db");
            q.insert(2, archive.address());
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            EXPECT_EQ(RunVdrFleet(q, b, stderr), kFleetExitDone) << q.join(' ').toStdString();
            out << b.data();
        }
        answers.push_back(out);
    }
    for (int i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(answers[0][i], answers[1][i]) << queries[i].join(' ').toStdString();
        EXPECT_GT(answers[0][i].size(), 20);
    }
    // The driver's days are there, with their vehicles.
    EXPECT_TRUE(answers[0][2].contains("\"drivingSeconds\"")) << answers[0][2].toStdString();
    EXPECT_TRUE(answers[0][2].contains(plate.toUtf8())) << answers[0][2].toStdString();
}

// Exit statuses: usage 2, an archive that cannot be opened 3.
TEST(ArchiveCommands, UsageAndDatabaseErrorsHaveTheirExitStatus) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    struct Case {
        QStringList args;
        int status;
    };
    const Case cases[] = {
        {{}, kFleetExitUsage},
        {{"--help"}, kFleetExitDone},
        {{"frobnicate"}, kFleetExitUsage},
        {{"import"}, kFleetExitUsage},
        {{"import", "--jobs", "0", "x.vdr"}, kFleetExitUsage},
        {{"driver", "--from", "2021-13-01", "A123456789"}, kFleetExitUsage},
        {{"vehicles", "--bogus", "1"}, kFleetExitUsage},
        {{"vehicles", "--db", dir.filePath(QStringLiteral("file/inside/fleet.sqlite"))},
         kFleetExitNoDatabase},
        {{"vehicles", "--db", "postgresql://nobody@127.0.0.1:1/none"}, kFleetExitNoDatabase},
        {{"vehicles", "--db", "postgresql://u:secret@127.0.0.1:5432/x"}, kFleetExitNoDatabase},
        {{"driver", "--db", dir.filePath(QStringLiteral("a.sqlite")), "NOBODY"}, kFleetExitSomeFailed},
        {{"import", "--db", dir.filePath(QStringLiteral("a.sqlite")), dir.filePath(QStringLiteral("empty"))},
         kFleetExitSomeFailed},
    };
    for (const Case& c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(RunVdrFleet(c.args, out, stderr), c.status) << c.args.join(' ').toStdString();
    }
}

// An archive made by a newer program is refused, not rewritten.
TEST(ArchiveSchema, ANewerSchemaIsRefused) {
    TestArchive archive(Backend::Sqlite);
    {
        const std::unique_ptr<FleetDatabase> db = archive.open();
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->schemaVersion(), FleetDatabase::kSchemaVersion);
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO schema_version VALUES (99, 'later')")));
    }
    FleetDatabase db;
    QString error;
    EXPECT_FALSE(db.open(archive.address(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("newer"))) << error.toStdString();
}
