// Round trip of one read: sendMidiMessage, the pedal's answer, the reader thread's post and the
// host handing it to the receive callback.

#include "devicelib/library_host.h"
#include "support/pedal_process.h"

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

struct Link {
    explicit Link(bool firmware) {
        pedal.exportSocket();
        if (firmware) pedal.control({"firmware"});
        handle = host.connect(port);
    }
    ~Link() {
        host.disConnectDevice(handle);
        LibraryHost::closePort(port);
    }
    // One read and its answer; false when none came within a second.
    bool read(std::uint32_t address) {
        LibraryHost::replies.clear();
        host.send(handle, address, {});
        const Posted p = LibraryHost::takePost(port, 1000ms);
        if (p.empty()) return false;
        LibraryHost::dispatch(p);
        host.timerCallback(handle, 0);
        return !LibraryHost::replies.empty();
    }

    PedalProcess pedal;
    LibraryHost host;
    std::int64_t port = 900;
    void* handle = nullptr;
};

void roundTrip(benchmark::State& state, bool firmware, std::uint32_t address) {
    Link link(firmware);
    if (!link.handle || !link.read(address)) {
        state.SkipWithError("the pedal does not answer this read");
        return;
    }
    for (auto _ : state)
        if (!link.read(address)) state.SkipWithError("an answer went missing");
}

// The probe, answered by the pedal's transport in firmware mode.
void BM_ProbeRoundTrip(benchmark::State& state) { roundTrip(state, true, 0x12000000); }
// The global record (48 bytes), answered by the pedal's memory in normal mode.
void BM_GlobalRecordRoundTrip(benchmark::State& state) { roundTrip(state, false, 0x11000000); }

}  // namespace

BENCHMARK(BM_ProbeRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlobalRecordRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
