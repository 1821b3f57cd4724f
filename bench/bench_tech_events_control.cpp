// Decoding the technical data, events and faults, and system control blocks at
// their largest: 65535 calibration records, 255 faults and 255 events, 65535
// control entries, each with the texts the window lists.
#include "analysis/ControlLogDecoder.h"
#include "analysis/EventFaultDecoder.h"
#include "analysis/TechDataDecoder.h"
#include "fixtures/MaximalRecord.h"

#include <benchmark/benchmark.h>

namespace {
Bytes span(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

void BM_DecodeTechData(benchmark::State& state) {
    const QByteArray block = FullTechBlock(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TechData d = DecodeTechData(span(block));
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_DecodeTechData)->Arg(300)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_DecodeEventsAndFaults(benchmark::State& state) {
    const QByteArray block = FullEventsBlock();
    for (auto _ : state) {
        const std::vector<EventFaultRow> rows = DecodeEventsAndFaults(span(block));
        for (const EventFaultRow& r : rows)
            benchmark::DoNotOptimize(r.texts());
    }
    state.SetItemsProcessed(state.iterations() * 510);
}
BENCHMARK(BM_DecodeEventsAndFaults)->Unit(benchmark::kMicrosecond);

void BM_DecodeControlLog(benchmark::State& state) {
    const QByteArray block = FullControlBlock();
    for (auto _ : state) {
        const std::vector<TControlInfo> info = DecodeControlLog(span(block));
        for (std::size_t i = 0; i < info.size(); ++i)
            benchmark::DoNotOptimize(ControlLogTexts(i, info[i]));
    }
    state.SetItemsProcessed(state.iterations() * 65535);
}
BENCHMARK(BM_DecodeControlLog)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
