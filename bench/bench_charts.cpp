// The speed charts' content at the largest record: 65,535 minutes (7.9 million
// half-second samples). Building the whole-record series ("全部"), a day, a
// minute window and a position day; the mouse read-out of the whole-day chart
// with both distances and the driver (zoomed in, against 65,535 driver
// changes); the zoom itself. "series_MB" is what the whole-record series holds.
#include "analysis/GpsDecoder.h"
#include "analysis/SpeedDecoder.h"
#include "charts/GpsChartData.h"
#include "charts/MinuteChartData.h"
#include "charts/SpeedAllChartData.h"
#include "fixtures/GpsBuilder.h"
#include "fixtures/MaximalRecord.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {
constexpr int kMinutes = 65535;
constexpr int kDrivers = 65535;
const QString kAll = QStringLiteral("全部");

Bytes view(const QByteArray& b) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
}

DateTimeValue start() {
    return *DateTimeValue::fromParts(2024, 1, 1, 5, 0, 0);
}

const SpeedModel& speedModel() {
    static const auto model = [] {
        return DecodeSpeedRecord(view(FullSpeedBlock(kMinutes)));
    }();
    return *model;
}

// A driver change every minute of the record: the walk of the driver look-up
// at its longest.
const std::vector<TDriverInfo>& drivers() {
    static const std::vector<TDriverInfo> list = [] {
        std::vector<TDriverInfo> out;
        for (int i = 0; i < kDrivers; ++i) {
            TDriverInfo d;
            d.ActiveDate = start() + i * DateTimeValue::kMsPerMinute;
            d.ActiveType = static_cast<std::uint8_t>('1' + i % 4);
            d.szDriver = QStringLiteral("A12345678%1王小明").arg(i % 10);
            out.push_back(d);
        }
        return out;
    }();
    return list;
}

void BM_SpeedAllWholeRecordSeries(benchmark::State& state) {
    const SpeedModel& model = speedModel();
    std::int64_t points = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SpeedAllChartData d =
            SpeedAllChartData::SpeedAllDraw(model, kAll, QStringLiteral("ABC-1234"), false);
        points = d.pointCount();
        bytes = d.series().memoryBytes();
        benchmark::DoNotOptimize(d);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["series_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SpeedAllWholeRecordSeries)->Unit(benchmark::kMillisecond);

void BM_SpeedAllOneDay(benchmark::State& state) {
    const SpeedModel& model = speedModel();
    const QString day = model.dayItems().value(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SpeedAllChartData::SpeedAllDraw(model, day, QStringLiteral("ABC-1234"), true));
}
BENCHMARK(BM_SpeedAllOneDay)->Unit(benchmark::kMillisecond);

void BM_SpeedAllZoom(benchmark::State& state) {
    SpeedAllChartData d =
        SpeedAllChartData::SpeedAllDraw(speedModel(), kAll, QStringLiteral("ABC-1234"), false);
    const DateTimeValue from = d.firstMinute() + 1000 * DateTimeValue::kMsPerMinute;
    bool in = true;
    for (auto _ : state) {
        // Alternately into a day-long range and back to the full range.
        d.zoom(from, from + DateTimeValue::kMsPerDay, in);
        in = !in;
        benchmark::DoNotOptimize(d.title());
    }
}
BENCHMARK(BM_SpeedAllZoom)->Unit(benchmark::kMicrosecond);

void BM_SpeedAllReadOutBothDistancesAndDriver(benchmark::State& state) {
    SpeedAllChartData d =
        SpeedAllChartData::SpeedAllDraw(speedModel(), kAll, QStringLiteral("ABC-1234"), false);
    const DateTimeValue first = d.firstMinute();
    d.zoom(first + 100 * DateTimeValue::kMsPerMinute, d.fullEnd(), true);
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> at(100 * DateTimeValue::kMsPerMinute,
                                                   (kMinutes - 1) * DateTimeValue::kMsPerMinute);
    bool both = false;
    for (auto _ : state) {
        const ChartReadOut r = d.readOut(first + at(random), drivers());
        both = r.status.contains(QStringLiteral("放大區間"));
        benchmark::DoNotOptimize(r);
    }
    state.counters["both_distances"] = both ? 1 : 0;
}
BENCHMARK(BM_SpeedAllReadOutBothDistancesAndDriver)->Unit(benchmark::kMicrosecond);

void BM_MinuteWindowFiveMinutes(benchmark::State& state) {
    const SpeedModel& model = speedModel();
    const DateTimeValue s = model.time(kMinutes / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(MinuteChartData::Draw(model, s, true, QStringLiteral("ABC-1234")));
}
BENCHMARK(BM_MinuteWindowFiveMinutes)->Unit(benchmark::kMicrosecond);

void BM_GpsDay(benchmark::State& state) {
    static const auto model = [] {
        GpsBuilder b;
        for (int h = 0; h < 24 * 60; ++h) {
            b.hour(start() + h * DateTimeValue::kMsPerHour);
            for (int m = 0; m < 60; ++m)
                b.fix(m, 25.0, 121.5, 10, (h + m) % 120);
        }
        return DecodeGpsRecord(view(b.bytes()));
    }();
    const QString day = model->days().value(30);
    for (auto _ : state)
        benchmark::DoNotOptimize(GpsChartData::CB4GPSDateChange(*model, day, QStringLiteral("ABC-1234")));
}
BENCHMARK(BM_GpsDay)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
