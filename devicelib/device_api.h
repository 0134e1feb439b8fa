#pragma once

// The C interface of the device library, as the editor loads it by name.
//
// Memory: the payload of sendMidiMessage and the texts given to connectDevice, deviceStartUpdate
// and getNormalWav pass to the library, which frees them with free() once it has read them (the
// caller allocates them with malloc or calloc). The scan's name text and the compression buffers
// stay the caller's. The text getNormalWav returns is the library's.

#include <cstdint>

#define VELMORA_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
// The host's posting table, given to InitApiBridge. postIntegers queues a list of integers to a
// message port of the host and may be called from any thread.
struct VelmoraApiTable {
    std::int32_t version;  // 1
    bool (*postIntegers)(std::int64_t port, const std::int64_t* values, std::int32_t count);
};
}

using ScanCallback = void (*)(std::int32_t* ports, std::int32_t count);
using ReceiveCallback = void (*)(void* handle, std::uint32_t address, std::uint8_t* bytes,
                                 std::uint32_t length, std::int32_t);
using StateCallback = void (*)(void* handle, std::int32_t state);
using SentCallback = void (*)(void* handle, std::int32_t id, std::int32_t, std::int32_t);
using ProgressCallback = void (*)(void* handle, std::int32_t kind, std::int32_t current,
                                  std::int32_t total, std::int32_t);

// Kinds of the lists posted to a device's port: [0, state entry, handle, state],
// [1, receive entry, handle, address, bytes, length, 0],
// [2, progress entry, handle, kind, current, total, 0].
namespace devicelib {
constexpr std::int64_t kPostState = 0;
constexpr std::int64_t kPostReceive = 1;
constexpr std::int64_t kPostProgress = 2;

// Progress kinds of a firmware transfer: 1 running (current of total bytes), 0 done, 2 failed.
constexpr std::int32_t kProgressDone = 0;
constexpr std::int32_t kProgressRunning = 1;
constexpr std::int32_t kProgressFailed = 2;

// The state posted when the pedal drops the session or goes away.
constexpr std::int32_t kStateGone = 0;
}  // namespace devicelib

VELMORA_EXPORT std::intptr_t InitApiBridge(const VelmoraApiTable* table);
VELMORA_EXPORT void registerSendPort(void* handle, std::int64_t port);
VELMORA_EXPORT void timerCallback(void* handle, std::int32_t mode);
VELMORA_EXPORT void scanInDevice(const char* name, ScanCallback callback);
VELMORA_EXPORT void scanOutDevice(const char* name, ScanCallback callback);
VELMORA_EXPORT void* connectDevice(std::int32_t inPort, std::int32_t outPort, const char* text,
                                   ReceiveCallback receive, StateCallback state, SentCallback sent);
VELMORA_EXPORT void disConnectDevice(void* handle);
VELMORA_EXPORT bool checkDeviceConnecting(void* handle);
VELMORA_EXPORT std::int32_t sendMidiMessage(void* handle, std::int32_t address, std::uint8_t* bytes,
                                            std::int32_t length, std::int32_t type);
VELMORA_EXPORT std::int32_t deviceProcessCallback(void* handle, ProgressCallback callback);
VELMORA_EXPORT std::int32_t deviceStartUpdate(void* handle, const char* path);
VELMORA_EXPORT std::int32_t toolStartCompress(std::uint8_t* in, std::int32_t length,
                                              std::uint8_t* out);
VELMORA_EXPORT std::int32_t toolStartDecompress(std::uint8_t* in, std::int32_t length,
                                                std::uint8_t* out);
VELMORA_EXPORT const char* getNormalWav(const char* path);
