// VdrExport as a whole program, its output thrown away: the time of the run and
// its peak memory (the maximum resident set the kernel reports for the child
// through wait4), on
// - the largest valid record (what MakeDemo --largest writes, about 47 MB,
//   every block full);
// - a record of technical data, 65,535 minutes of speed and 49,000 consecutive
//   hours of positions (2,042 days; about 41 MB);
// - the same record with its 49,000 hours all on one day (the hours of that
//   day downloaded again and again): no piece of the document holds the day;
// - the per-day keys alone ("gpsSpeed", "map") on records of more and more
//   days of positions: their time per day stays the same as the days grow.
#include "bench/ExportRun.h"
#include "fixtures/GpsBuilder.h"
#include "fixtures/MaximalRecord.h"
#include "fixtures/VdrFileBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The record file the benchmark runs on, written once per benchmark.
class RecordFile {
  public:
    explicit RecordFile(const QByteArray& bytes) : mPath(mDir.path() + QStringLiteral("/record.vdr")) {
        QFile f(mPath);
        mOk = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    bool ok() const { return mOk; }
    QByteArray path() const { return QFile::encodeName(mPath); }
    double megabytes() const { return QFileInfo(mPath).size() / 1e6; }

  private:
    QTemporaryDir mDir;
    QString mPath;
    bool mOk = false;
};

void runWhole(benchmark::State& state, const QByteArray& bytes, const char* only = nullptr) {
    const RecordFile file(bytes);
    if (!file.ok()) {
        state.SkipWithError("no file");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        const ChildRun r = RunVdrExport(file.path(), only);
        if (r.status != 0) state.SkipWithError("VdrExport failed");
        peak = std::max(peak, r.peakKiB);
    }
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["file_MB"] = file.megabytes();
}

QByteArray GpsAndSpeedRecord(int gpsHours) {
    return VdrFileBuilder()
        .add(kBlockTechnicalData, FullTechBlock(1))
        .add(kBlockDetailedSpeed, FullSpeedBlock())
        .add(kBlockGpsPositions, FullGpsBlock(gpsHours))
        .bytes();
}

void BM_VdrExportMaximalRecord(benchmark::State& state) {
    runWhole(state, MaximalRecordBytes());
}
BENCHMARK(BM_VdrExportMaximalRecord)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_VdrExportGpsAndSpeed(benchmark::State& state) {
    runWhole(state, GpsAndSpeedRecord(49000));
}
BENCHMARK(BM_VdrExportGpsAndSpeed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_VdrExportGpsAndSpeedOneDay(benchmark::State& state) {
    GpsBuilder gps;
    for (int h = 0; h < 49000; ++h) {
        gps.hour(2024, 1, 1, h % 24);
        for (int m = 0; m < 60; ++m)
            gps.fix(m, 25.033964 + 0.0001 * (h % 500), 121.56446 + 0.0001 * m, 35, 40 + m);
    }
    runWhole(state, VdrFileBuilder()
                        .add(kBlockTechnicalData, FullTechBlock(1))
                        .add(kBlockDetailedSpeed, FullSpeedBlock())
                        .add(kBlockGpsPositions, gps.bytes())
                        .bytes());
}
BENCHMARK(BM_VdrExportGpsAndSpeedOneDay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One per-day key alone on a record of range(0) days of positions (24 hours
// each, the first day from 05:00) and no other block; ms_per_day is the run's
// time over the days, the loading of the record included.
void perDayKey(benchmark::State& state, const char* key) {
    const int days = static_cast<int>(state.range(0));
    const RecordFile file(VdrFileBuilder().add(kBlockGpsPositions, FullGpsBlock(days * 24)).bytes());
    if (!file.ok()) {
        state.SkipWithError("no file");
        return;
    }
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RunVdrExport(file.path(), key).status != 0) state.SkipWithError("VdrExport failed");
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["days"] = days;
    state.counters["ms_per_day"] = ms / static_cast<double>(state.iterations()) / days;
}
void BM_VdrExportGpsSpeedKey(benchmark::State& state) {
    perDayKey(state, "gpsSpeed");
}
void BM_VdrExportMapKey(benchmark::State& state) {
    perDayKey(state, "map");
}
// Both keys on the same numbers of days.
void perDayRuns(benchmark::internal::Benchmark* b) {
    b->Arg(256)->Arg(1024)->Arg(2041)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}
BENCHMARK(BM_VdrExportGpsSpeedKey)->Apply(perDayRuns);
BENCHMARK(BM_VdrExportMapKey)->Apply(perDayRuns);
} // namespace

BENCHMARK_MAIN();
