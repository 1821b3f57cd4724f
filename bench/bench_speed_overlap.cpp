// Speed blocks of 65,535 minutes whose records overlap (every record the same
// minute; a record every 30 seconds; half one way, half the other) against
// ordinary minutes: the whole-record series of the whole-day chart ("全部")
// with the memory it holds, the line's envelope, and VdrExport --only speedAll
// as a whole program with its peak memory (the maximum resident set the kernel
// reports for the child).
#include "analysis/SpeedDecoder.h"
#include "bench/ExportRun.h"
#include "charts/SpeedAllChartData.h"
#include "fixtures/MaximalRecord.h"
#include "fixtures/OverlappingSpeed.h"
#include "fixtures/VdrFileBuilder.h"
#include "recordfile/TVDR.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QString kAll = QStringLiteral("全部");

// 0 ordinary minutes, then the three overlapping shapes.
QByteArray block(int shape) {
    switch (shape) {
    case 1:
        return OverlappingSpeedBlock(SpeedOverlap::SameMinute);
    case 2:
        return OverlappingSpeedBlock(SpeedOverlap::EveryThirtySeconds);
    case 3:
        return OverlappingSpeedBlock(SpeedOverlap::HalfAndHalf);
    default:
        return FullSpeedBlock();
    }
}
const char* shapeName(int shape) {
    static const char* const names[] = {"ordinary", "same_minute", "every_30_s", "half_and_half"};
    return names[shape];
}

// The program runs first, while this process is small: a child's peak
// resident set counts what it shared with this process before its exec.
void BM_VdrExportSpeedAll(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/speed.vdr");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(VdrFileBuilder().add(kBlockDetailedSpeed, block(shape)).bytes()) <= 0)
            state.SkipWithError("no file");
    }
    long peak = 0;
    for (auto _ : state) {
        const ChildRun r = RunVdrExport(QFile::encodeName(path), "speedAll");
        if (r.status != 0) state.SkipWithError("VdrExport failed");
        peak = std::max(peak, r.peakKiB);
    }
    state.SetLabel(shapeName(shape));
    state.counters["peak_MB"] = peak / 1024.0;
}
BENCHMARK(BM_VdrExportSpeedAll)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

std::shared_ptr<const SpeedModel> model(int shape) {
    static std::shared_ptr<const SpeedModel> models[4];
    if (!models[shape]) {
        const QByteArray b = block(shape);
        models[shape] = DecodeSpeedRecord(
            Bytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())));
    }
    return models[shape];
}

void BM_WholeRecordSeries(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const auto m = model(shape);
    std::size_t bytes = 0;
    std::int64_t points = 0;
    for (auto _ : state) {
        const SpeedAllChartData d =
            SpeedAllChartData::SpeedAllDraw(*m, kAll, QStringLiteral("ABC-1234"), true);
        bytes = d.series().memoryBytes();
        points = d.pointCount();
        benchmark::DoNotOptimize(d);
    }
    state.SetLabel(shapeName(shape));
    state.counters["points"] = static_cast<double>(points);
    state.counters["series_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WholeRecordSeries)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LineEnvelope(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const SpeedAllChartData d =
        SpeedAllChartData::SpeedAllDraw(*model(shape), kAll, QStringLiteral("ABC-1234"), true);
    std::int64_t n = 0;
    for (auto _ : state) {
        n = 0;
        d.series().forEachEnvelopePoint(32, [&](std::int64_t x, int y) { n += (x & 1) + y; });
        benchmark::DoNotOptimize(n);
    }
    state.SetLabel(shapeName(shape));
}
BENCHMARK(BM_LineEnvelope)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
