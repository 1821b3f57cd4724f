// A valid record at its largest (every block full and well formed, about
// 41 MB): loading it into the block table, decoding every block into the
// models through the loading run's stages, and per stage the longest stretch
// between two points where the loading run lets the window handle events
// ("gap_ms", median over the runs of each run's longest gap; "gap_worst_ms").
#include "analysis/RecordModels.h"
#include "fixtures/MaximalRecord.h"
#include "recordfile/TVDR.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {
const QByteArray& record() {
    static const QByteArray bytes = MaximalRecordBytes();
    return bytes;
}

bool load(TVDR& vdr) {
    const QByteArray& bytes = record();
    auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(bytes.size()));
    std::memcpy(copy.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return vdr.LoadBytes(std::move(copy), static_cast<std::size_t>(bytes.size()));
}

void BM_LoadMaximalRecord(benchmark::State& state) {
    record(); // built once, outside the measurement
    TVDR vdr;
    for (auto _ : state) {
        if (!load(vdr)) state.SkipWithError("the record did not load");
    }
    state.counters["blocks"] = vdr.tableCount();
    state.SetBytesProcessed(state.iterations() * record().size());
}
BENCHMARK(BM_LoadMaximalRecord)->Unit(benchmark::kMillisecond);

void BM_DecodeMaximalRecord(benchmark::State& state) {
    TVDR vdr;
    if (!load(vdr)) state.SkipWithError("the record did not load");
    RecordModels models;
    for (auto _ : state)
        models.AnalyseAll(vdr);
    state.counters["plate_known"] = models.mszVechileID() == QStringLiteral("MAX-0001");
    state.counters["gps_hours"] = models.mGPSHour().hourCount();
    state.counters["speed_minutes"] = models.mszSpeedList().count();
    state.counters["drivers"] = static_cast<double>(models.gmDI().size());
    state.counters["control"] = static_cast<double>(models.mControlInfo().size());
    state.counters["events"] = static_cast<double>(models.eventRows().size());
}
BENCHMARK(BM_DecodeMaximalRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times the stretches between pumps.
class GapMeter : public StageProgress {
  public:
    GapMeter() { mTimer.start(); }
    void pump() override { note(); }
    qint64 finish() {
        note();
        return mLongest;
    }

  private:
    void note() {
        const qint64 now = mTimer.nsecsElapsed();
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
    }
    QElapsedTimer mTimer;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

template <typename Stage> void measureStage(benchmark::State& state, Stage stage) {
    TVDR vdr;
    if (!load(vdr)) state.SkipWithError("the record did not load");
    RecordModels models;
    std::vector<double> gaps;
    for (auto _ : state) {
        GapMeter meter;
        stage(models, vdr, meter);
        gaps.push_back(meter.finish() / 1e6);
    }
    std::sort(gaps.begin(), gaps.end());
    state.counters["gap_ms"] = gaps[gaps.size() / 2];
    state.counters["gap_worst_ms"] = gaps.back();
}

void BM_StageGap_1_Events(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseEventAndFault(v, p); });
}
void BM_StageGap_2_Tech(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseTech(v, p); });
}
void BM_StageGap_3_Driver(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseDriver(v, p); });
}
void BM_StageGap_4_Gps(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseGPS(v, 33, 60, p); });
}
void BM_StageGap_5_Speed(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseSpeed(v, 61, 95, p); });
}
void BM_StageGap_6_Control(benchmark::State& state) {
    measureStage(state, [](RecordModels& m, const TVDR& v, StageProgress& p) { m.AnalyseControl(v, p); });
}
BENCHMARK(BM_StageGap_1_Events)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageGap_2_Tech)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageGap_3_Driver)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageGap_4_Gps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageGap_5_Speed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageGap_6_Control)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
