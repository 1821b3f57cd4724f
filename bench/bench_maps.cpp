// The map data of a day: a full day of 1440 fixes, as the map windows build it
// at every opening, and the export's "map" key over a record of many days.
#include "analysis/GpsDecoder.h"
#include "fixtures/GpsBuilder.h"
#include "maps/MapDay.h"

#include <benchmark/benchmark.h>

namespace {
std::shared_ptr<const GpsModel> modelOf(int days) {
    GpsBuilder b;
    for (int d = 0; d < days; ++d) {
        const DateTimeValue day =
            *DateTimeValue::fromParts(2020, 1, 1, 0, 0, 0) + d * DateTimeValue::kMsPerDay;
        for (int h = 0; h < 24; ++h) {
            b.hour(day + h * DateTimeValue::kMsPerHour);
            for (int m = 0; m < 60; ++m)
                b.fix(m, 22.0 + (h * 60 + m) * 0.0001, 120.0 + (h * 60 + m) * 0.0001, 100 + m,
                      (h * 7 + m) % 120);
        }
    }
    const QByteArray bytes = b.bytes();
    // The model keeps its own copy of the block.
    return DecodeGpsRecord(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
}

// One opening of a map window: the day's hours, centre, markers at interval
// 10, both routes, in a record of the given number of days.
void BM_MapDayOpening(benchmark::State& state) {
    const auto model = modelOf(static_cast<int>(state.range(0)));
    const QString dayKey = QStringLiteral("20200101000000");
    for (auto _ : state) {
        const MapDay day(*model, dayKey);
        benchmark::DoNotOptimize(day.centre());
        benchmark::DoNotOptimize(day.markers(10).size());
        benchmark::DoNotOptimize(day.segments().size());
        benchmark::DoNotOptimize(day.polyline().size());
    }
    state.counters["hours"] = model->hourCount();
}
BENCHMARK(BM_MapDayOpening)->Arg(1)->Arg(365)->Arg(2730)->Unit(benchmark::kMillisecond);

// The map data of every day of the record, as the export writes it.
void BM_MapEveryDay(benchmark::State& state) {
    const auto model = modelOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto byDay = MapDay::HourIndexesByDay(*model);
        std::size_t markers = 0;
        for (const QString& text : model->days()) {
            const MapDay day(*model, byDay.value(MapDay::DayKey(text).value_or(QString()).left(8)));
            markers += day.markers(10).size() + day.segments().size() + day.polyline().size();
        }
        benchmark::DoNotOptimize(markers);
    }
    state.counters["days"] = static_cast<double>(model->days().size());
}
BENCHMARK(BM_MapEveryDay)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
