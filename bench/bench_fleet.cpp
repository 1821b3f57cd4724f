// The fleet archive. VdrFleet runs as a whole program (its output thrown away)
// so that each import's time and peak memory (the child's maximum resident set
// through wait4) are its own:
// - the largest valid record (MakeDemo --largest) into SQLite and PostgreSQL;
// - a week-long demo record into SQLite;
// - 200 week-long records of 4 vehicles and 8 drivers with 1 and 2 workers
//   (files per second, and the peak, which must not grow with the files);
// and in this process:
// - a driver's 28 days on an archive of 1,000 week-long records, with the
//   archive's size against the record bytes it holds.
// PostgreSQL: the server named by VDR_BENCH_PG_URL (a maintenance database on
// which the benchmark may create databases), else a private cluster started
// with the tests' script.
#include "bench/ChildRun.h"
#include "fixtures/DemoFleet.h"
#include "fixtures/MaximalRecord.h"
#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetImport.h"
#include "fleet/db/FleetQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {
ChildRun runVdrFleet(const QStringList& args) {
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    return RunChild(VDRFLEET_BIN, std::move(bytes), /*quietErrors=*/true);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The files the benchmarks import, written once.
struct Files {
    QTemporaryDir dir;
    QString largest, week, fleet200;
    Files() {
        largest = dir.filePath(QStringLiteral("largest.vdr"));
        writeFile(largest, MaximalRecordBytes());
        week = dir.filePath(QStringLiteral("week.vdr"));
        writeFile(week, MakeDemoFleet({1, 1, 2}).front().bytes);
        fleet200 = dir.filePath(QStringLiteral("fleet200"));
        for (const DemoFleetRecord& r : MakeDemoFleet({4, 50, 8}))
            writeFile(fleet200 + QLatin1Char('/') + r.fileName, r.bytes);
    }
    static Files& get() {
        static Files files;
        return files;
    }
};

// A PostgreSQL server for the benchmarks, and fresh databases on it.
class Postgres {
  public:
    static Postgres& get() {
        static Postgres pg;
        return pg;
    }
    ~Postgres() {
        if (mStarted)
            QProcess::execute(QStringLiteral("bash"),
                              {QStringLiteral(PG_CLUSTER_SCRIPT), QStringLiteral("stop"), mState.path()});
    }
    bool ok() const { return !mServer.isEmpty(); }
    // A new empty database's address.
    QString fresh() {
        const QString name = QStringLiteral("bench_%1_%2").arg(getpid()).arg(mNext++);
        exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        mMade << name;
        return mServer.left(mServer.lastIndexOf(QLatin1Char('/')) + 1) + name;
    }
    void dropAll() {
        for (const QString& n : std::as_const(mMade))
            exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
        mMade.clear();
    }

  private:
    Postgres() {
        mServer = qEnvironmentVariable("VDR_BENCH_PG_URL");
        if (mServer.isEmpty() &&
            QProcess::execute(QStringLiteral("bash"), {QStringLiteral(PG_CLUSTER_SCRIPT),
                                                       QStringLiteral("start"), mState.path()}) == 0) {
            mStarted = true;
            QFile f(mState.filePath(QStringLiteral("url")));
            if (f.open(QIODevice::ReadOnly)) mServer = QString::fromUtf8(f.readAll()).trimmed();
        }
    }
    void exec(const QString& sql) {
        const std::optional<FleetAddress> a = FleetAddress::Parse(mServer);
        if (!a) return;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
            db.setHostName(a->host);
            db.setPort(a->port);
            db.setUserName(a->user);
            db.setDatabaseName(a->database);
            if (db.open()) QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    }
    QTemporaryDir mState;
    QString mServer;
    QStringList mMade;
    int mNext = 0;
    bool mStarted = false;
};

void importInto(benchmark::State& state, const QString& file, bool postgres) {
    Files& files = Files::get();
    (void)files;
    if (postgres && !Postgres::get().ok()) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString db = postgres ? Postgres::get().fresh() : dir.filePath(QStringLiteral("fleet.sqlite"));
        const ChildRun r = runVdrFleet({QStringLiteral("import"), QStringLiteral("--db"), db, file});
        if (r.status != 0) state.SkipWithError("VdrFleet import failed");
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakKiB);
        if (!postgres) state.counters["archiveMB"] = QFileInfo(db).size() / 1e6;
    }
    if (postgres) Postgres::get().dropAll();
    state.counters["peakMB"] = peak / 1024.0;
    state.counters["fileMB"] = QFileInfo(file).size() / 1e6;
}

void BM_ImportLargestSqlite(benchmark::State& state) {
    importInto(state, Files::get().largest, false);
}
void BM_ImportLargestPostgres(benchmark::State& state) {
    importInto(state, Files::get().largest, true);
}
void BM_ImportWeekSqlite(benchmark::State& state) {
    importInto(state, Files::get().week, false);
}

// 200 records with 1 and 2 workers: files per second and the peak.
void BM_Import200Records(benchmark::State& state) {
    const QString jobs = QString::number(state.range(0));
    long peak = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const ChildRun r = runVdrFleet({QStringLiteral("import"), QStringLiteral("--db"),
                                        dir.filePath(QStringLiteral("fleet.sqlite")),
                                        QStringLiteral("--jobs"), jobs, Files::get().fleet200});
        if (r.status != 0) state.SkipWithError("VdrFleet import failed");
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakKiB);
    }
    state.counters["files/s"] = benchmark::Counter(200.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peakMB"] = peak / 1024.0;
}

// A driver's 28 days on an archive of 1,000 week-long records (5 vehicles, 10
// drivers, 200 weeks), made once and kept in /tmp between runs.
void BM_Driver28DaysOf1000Records(benchmark::State& state) {
    const QString path = QDir::tempPath() + QStringLiteral("/vdr-bench-fleet-1000-v1.sqlite");
    std::int64_t recordBytes = 0;
    const std::vector<DemoFleetRecord> records = MakeDemoFleet({5, 200, 10});
    for (const DemoFleetRecord& r : records)
        recordBytes += r.bytes.size();
    if (!QFileInfo::exists(path)) {
        QTemporaryDir dir;
        QStringList files;
        for (const DemoFleetRecord& r : records) {
            files << dir.filePath(r.fileName);
            writeFile(files.back(), r.bytes);
        }
        FleetDatabase db;
        QString error;
        if (!db.open(path + QStringLiteral(".part"), &error)) {
            state.SkipWithError("cannot make the archive");
            return;
        }
        FleetImportOptions o;
        o.jobs = 2;
        const FleetImportSummary s = FleetImportFiles(db, files, o);
        db.close();
        if (s.imported != 1000 || !QFile::rename(path + QStringLiteral(".part"), path)) {
            state.SkipWithError("the archive was not made whole");
            return;
        }
    }
    FleetDatabase db;
    QString error;
    if (!db.open(path, &error)) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    const QString driver = DemoFleetDriver(3);
    const std::int64_t to = *ArchiveDayFromText(QStringLiteral("2022-06-30"));
    std::size_t days = 0;
    for (auto _ : state) {
        const std::optional<FleetDriverReport> r = FleetDriverDays(db, driver, to - 27, to, 90);
        days = r ? r->period.days.size() : 0;
        benchmark::DoNotOptimize(r);
    }
    if (days == 0) state.SkipWithError("the driver has no days in the period");
    state.counters["days"] = static_cast<double>(days);
    const double archiveBytes = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    state.counters["archive/records"] = archiveBytes / static_cast<double>(recordBytes);
    state.counters["recordsMB"] = recordBytes / 1e6;
}
} // namespace

BENCHMARK(BM_ImportLargestSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ImportLargestPostgres)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ImportWeekSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Import200Records)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_Driver28DaysOf1000Records)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
