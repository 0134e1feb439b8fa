// Round trip of one read: sendMidiMessage, the pedal's answer, the reader thread's post and the
// host handing it to the receive callback. When the pedal stops answering (its link dropped),
// the benchmark's figure is not printed: the program says so and ends with status 1.

#include "could_not_measure.h"
#include "devicelib/library_host.h"
#include "support/pedal_process.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;

namespace {

struct Link {
    explicit Link(bool firmware) : firmware(firmware) {
        pedal.exportSocket();
        if (firmware) pedal.control({"firmware"});
        handle = host.connect(port);
        if (handle)
            std::fprintf(stderr,
                         "devicelib_round_trip_bench: reading through the device library from "
                         "the pedal on %s\n",
                         pedal.socketPath().c_str());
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

    const bool firmware;
    PedalProcess pedal;
    LibraryHost host;
    std::int64_t port = 900;
    void* handle = nullptr;
};

// The link of the benchmark that runs, kept over the runs the benchmark library makes of it to
// choose its number of iterations: one pedal a benchmark, one at a time.
std::unique_ptr<Link> current;

Link& linkFor(bool firmware) {
    if (!current || current->firmware != firmware) {
        current.reset();
        current = std::make_unique<Link>(firmware);
    }
    return *current;
}

bool measuredAll = true;

void couldNotMeasure(benchmark::State& state, const char* what, const char* why) {
    state.SkipWithError(why);
    measuredAll = false;
    bench::couldNotMeasure("devicelib_round_trip_bench", what, why);
}

void roundTrip(benchmark::State& state, const char* what, bool firmware, std::uint32_t address) {
    Link& link = linkFor(firmware);
    if (!link.handle || !link.read(address)) {
        couldNotMeasure(state, what, "the pedal does not answer this read");
        return;
    }
    for (auto _ : state) {
        if (!link.read(address)) {
            // The loop goes on after an error until it is left.
            couldNotMeasure(state, what, "an answer went missing");
            break;
        }
    }
}

// The probe, answered by the pedal's transport in firmware mode.
void BM_ProbeRoundTrip(benchmark::State& state) {
    roundTrip(state, "the probe's round trip", true, 0x12000000);
}
// The global record (48 bytes), answered by the pedal's memory in normal mode.
void BM_GlobalRecordRoundTrip(benchmark::State& state) {
    roundTrip(state, "the global record's round trip", false, 0x11000000);
}

}  // namespace

BENCHMARK(BM_ProbeRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlobalRecordRoundTrip)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return measuredAll ? 0 : 1;
}
