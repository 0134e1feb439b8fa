// How long the device model takes to decode everything a pedal answers during loading
// (preset list, one preset, global record, equaliser, drum settings, user IR list), and the
// clean-up after an unplug followed by the same reload. The replies come from the virtual
// pedal's own memory, so their layouts are the pedal's, not the model's.
#include "common/event_bus/global_event_bus.h"
#include "common/common/page_controllers.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "pedal/protocol/pedal_protocol.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <functional>

namespace {

std::vector<pedal::Reply> loadReplies() {
    pedal::Protocol memory(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    std::vector<pedal::Reply> replies;
    pedal::Effects effects;
    memory.handle(0x10000001, 17, std::vector<std::uint8_t>{0x00, 0x00, 0x0A, 0x01}, replies,
                  effects);
    memory.handle(0x10000000, 17, std::vector<std::uint8_t>{0, 0, 0, 0}, replies, effects);
    for (std::uint32_t address : {0x11000000u, 0x16000000u, 0x13000000u, 0x14000000u})
        memory.handle(address, 17, {}, replies, effects);
    return replies;
}

void decodeAll(const std::vector<pedal::Reply>& replies) {
    auto& model = RvModelPresetControl::sharedInstance();
    for (const auto& r : replies) model.analysisData(r.address, r.payload);
    GlobalEventBus::instance().flush();
}

void DecodeLoadSet(benchmark::State& state) {
    const auto replies = loadReplies();
    std::size_t bytes = 0;
    for (const auto& r : replies) bytes += r.payload.size();
    for (auto _ : state) decodeAll(replies);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(DecodeLoadSet)->Unit(benchmark::kMicrosecond);

void CleanCacheAndReload(benchmark::State& state) {
    const auto replies = loadReplies();
    for (auto _ : state) {
        cleanCache();
        decodeAll(replies);
    }
}
BENCHMARK(CleanCacheAndReload)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installDeviceModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
