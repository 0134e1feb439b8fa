// Payload encoding throughput for the maps the editor sends most: a single value, a knob
// change, a name, and a 4096-byte IR data chunk.

#include "common/usb_tools/rv_message_manager.h"

#include <benchmark/benchmark.h>

namespace {

RvParamMap singleValue() {
    return {{"value", RvMapDataEle::integer(42)}};
}

RvParamMap knobChange() {
    return {{"cmd", RvMapDataEle::integer(3)},
            {"slot", RvMapDataEle::integer(4, 1)},
            {"param", RvMapDataEle::integer(7, 1)},
            {"value", RvMapDataEle::real(0.625)}};
}

RvParamMap rename() {
    return {{"index", RvMapDataEle::integer(17)},
            {"name", RvMapDataEle::text(QStringLiteral("Crunch Lead 2"), 16)}};
}

RvParamMap irChunk() {
    std::vector<std::int64_t> data(4096);
    // The chunk's bytes run i * 31 mod 256, so they vary; for example, i = 9 gives 279 mod 256 =
    // 23.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int64_t>(i * 31 % 256);
    return {{"index", RvMapDataEle::integer(3)},
            {"offset", RvMapDataEle::integer(8192)},
            {"data", RvMapDataEle::chars(std::move(data), 4096)}};
}

// The map is built once by the caller, so the timed loop covers only makeDataList.
void encode(benchmark::State& state, const RvParamMap& map) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto payload = RvMessageManager::instance().makeDataList(map);
        // Bytes are summed from each payload's encoded size, so the byte rate reflects the output
        // length, not the map's field count.
        bytes += payload.size();
        // Passing the data pointer to DoNotOptimize keeps the encoding from being dropped as
        // unused.
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // One item is one map encoded, giving maps per second beside the byte rate.
    state.SetItemsProcessed(state.iterations());
}

void BM_SingleValue(benchmark::State& s) {
    encode(s, singleValue());
}
void BM_KnobChange(benchmark::State& s) {
    encode(s, knobChange());
}
void BM_Rename(benchmark::State& s) {
    encode(s, rename());
}
void BM_IrChunk(benchmark::State& s) {
    encode(s, irChunk());
}

BENCHMARK(BM_SingleValue);
BENCHMARK(BM_KnobChange);
BENCHMARK(BM_Rename);
BENCHMARK(BM_IrChunk);

}  // namespace

BENCHMARK_MAIN();
