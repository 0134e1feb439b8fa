/*
 * Answers scan callbacks with the pedal's ports, running at most one question at a time on a
 * detached thread. Each caller queues its callback in the shared Probe, starts a question if none
 * is running and waits a bounded time. Then every queued callback gets the last answer.
 */
#include "devicelib/scan_probe.h"

#include "devicelib/device_session.h"
#include "devicelib/pedal_socket.h"
#include "wire/unix_socket.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace devicelib {
namespace {

constexpr char kPedalName[] = "Velmora";
constexpr int kProbeTimeoutMs = 500;

struct Ports {
    std::int32_t in = 0;
    std::int32_t out = 0;
};

struct Probe {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;
    std::optional<Ports> found;                          // the last question's answer
    std::vector<std::pair<ScanCallback, bool>> waiting;  // callback, input
};

Probe& probe() {
    static Probe* p = new Probe;  // never destroyed: a question may outlive main()
    return *p;
}

// The question itself, on the probe's thread: the pedal's ports when a pedal of that name
// listens, is plugged in and answers within kProbeTimeoutMs.
std::optional<Ports> askPedal() {
    const int fd = connectToPedal();
    if (fd < 0) return std::nullopt;
    // If no reply comes within kProbeTimeoutMs, the pedal is reported as silent; any reply marks
    // it as having answered, even one refused below.
    const auto info = wire::exchangeOn(fd, wire::Kind::InfoRequest, {}, kProbeTimeoutMs);
    if (!info) {
        reportSilentPedal();
        return std::nullopt;
    }
    pedalAnswered();
    wire::BodyReader in(info->body);
    std::uint8_t present = 0, firmwareMode = 0;
    Ports ports;
    // A short body, an absent pedal or another name all give no ports; the firmware-mode byte is
    // read but not used.
    if (info->kind != wire::Kind::Info || !in.u8(present) || !in.u8(firmwareMode) ||
        !in.i32(ports.in) || !in.i32(ports.out) || !present || in.restText() != kPedalName)
        return std::nullopt;
    return ports;
}

void answer(ScanCallback callback, const std::optional<Ports>& ports, bool input) {
    std::int32_t port = 0;
    if (ports) port = input ? ports->in : ports->out;
    // With no pedal the callback still gets a valid pointer, to 0, with a count of 0.
    callback(&port, ports ? 1 : 0);
}

}  // namespace

void ScanProbe::ask(const char* name, ScanCallback callback, bool input) {
    if (!callback) return;
    if (!name || std::strcmp(name, kPedalName) != 0) {
        answer(callback, std::nullopt, input);
        return;
    }
    Probe& p = probe();
    {
        std::unique_lock lock(p.mutex);
        p.waiting.emplace_back(callback, input);
        // A caller arriving meanwhile only queues its callback and shares the running question's
        // answer.
        if (!p.running) {
            p.running = true;
            std::thread([] {
                auto found = askPedal();
                Probe& p = probe();
                std::lock_guard lock(p.mutex);
                p.found = found;
                p.running = false;
                p.finished.notify_all();
            }).detach();
        }
        // On timeout the callback stays queued for a later deliverReady.
        p.finished.wait_for(lock, kCallWait, [&] { return !p.running; });
    }
    deliverReady();
}

void ScanProbe::deliverReady() {
    Probe& p = probe();
    std::vector<std::pair<ScanCallback, bool>> callbacks;
    std::optional<Ports> found;
    {
        std::lock_guard lock(p.mutex);
        // Callbacks run after the lock is released, so one may call ask again without deadlock.
        if (p.running || p.waiting.empty()) return;
        callbacks.swap(p.waiting);
        found = p.found;
    }
    for (const auto& [callback, input] : callbacks) answer(callback, found, input);
}

}  // namespace devicelib
