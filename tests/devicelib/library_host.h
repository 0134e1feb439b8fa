#pragma once

// A tiny host for the device library: loads build/assets/lib/libZuDEREroro.so with dlopen, gives
// it a posting table that queues every posted list per port, and hands posted replies to the
// callback named in the list, as the editor does on its UI thread.

#include "platform/velmora_api_table.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Posted = std::vector<std::int64_t>;

struct ReceivedReply {
    void* handle;
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

class LibraryHost {
public:
    using ScanCallback = void (*)(std::int32_t*, std::int32_t);
    using ReceiveCallback = void (*)(void*, std::uint32_t, std::uint8_t*, std::uint32_t,
                                     std::int32_t);
    using StateCallback = void (*)(void*, std::int32_t);
    using SentCallback = void (*)(void*, std::int32_t, std::int32_t, std::int32_t);
    using ProgressCallback = void (*)(void*, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t);

    LibraryHost();  // loads the library once per process

    static std::string libraryPath();

    // The library's functions.
    std::intptr_t (*InitApiBridge)(const VelmoraApiTable*);
    void (*registerSendPort)(void*, std::int64_t);
    void (*timerCallback)(void*, std::int32_t);
    void (*scanInDevice)(const char*, ScanCallback);
    void (*scanOutDevice)(const char*, ScanCallback);
    void* (*connectDevice)(std::int32_t, std::int32_t, const char*, ReceiveCallback, StateCallback,
                           SentCallback);
    void (*disConnectDevice)(void*);
    bool (*checkDeviceConnecting)(void*);
    std::int32_t (*sendMidiMessage)(void*, std::int32_t, std::uint8_t*, std::int32_t, std::int32_t);
    std::int32_t (*deviceProcessCallback)(void*, ProgressCallback);
    std::int32_t (*deviceStartUpdate)(void*, const char*);
    std::int32_t (*toolStartCompress)(std::uint8_t*, std::int32_t, std::uint8_t*);
    std::int32_t (*toolStartDecompress)(std::uint8_t*, std::int32_t, std::uint8_t*);
    const char* (*getNormalWav)(const char*);

    // Ports the posting table accepts; a post to any other port is refused.
    static void openPort(std::int64_t port);
    static void closePort(std::int64_t port);
    // Waits until `port` holds at least one list and takes the oldest; empty after the deadline.
    static Posted takePost(std::int64_t port, std::chrono::milliseconds wait);
    static std::size_t pendingPosts(std::int64_t port);

    // Hands a posted list to the callback it names (kinds 0, 1 and 2), like the host's port.
    static void dispatch(const Posted& posted);

    // The standard callbacks of a test connection and what they recorded.
    static void onReceive(void*, std::uint32_t, std::uint8_t*, std::uint32_t, std::int32_t);
    static void onState(void*, std::int32_t);
    static void onSent(void*, std::int32_t, std::int32_t, std::int32_t);
    static void onProgress(void*, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    static std::vector<ReceivedReply> replies;
    static std::vector<std::int32_t> sentIds;
    static std::vector<std::int32_t> states;
    static std::vector<std::vector<std::int32_t>> progress;  // kind, current, total
    static void clearRecords();

    // Scans both directions for "Velmora" (or another name), ticking the library until the
    // answer comes (3 s at most).
    std::vector<std::int32_t> scanIn(const char* name = "Velmora");
    std::vector<std::int32_t> scanOut(const char* name = "Velmora");
    // The scan callback of the two above, for a test that calls the library itself; whether
    // it has been called since forgetScan().
    static void onScanAnswer(std::int32_t* ports, std::int32_t count);
    static bool scanAnswered();
    static void forgetScan();
    // connectDevice with the standard callbacks (again while the pedal's answer is on its way,
    // 3 s at most), then registerSendPort.
    void* connect(std::int64_t port, std::int32_t in = 1, std::int32_t out = 2);
    // A send with a malloc'd payload, as the editor hands it over.
    std::int32_t send(void* handle, std::uint32_t address, const std::vector<std::uint8_t>& payload,
                      std::int32_t type = 17);
    // A text the library takes over (malloc'd).
    static char* ownedText(const std::string& text);
};

// Polls `condition` until it holds or the deadline passes.
template <class F>
bool waitFor(F condition, std::chrono::milliseconds deadline = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        struct timespec ts {
            0, 2'000'000
        };
        nanosleep(&ts, nullptr);
    }
    return true;
}
