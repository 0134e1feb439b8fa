/*
 * Declares the C function-pointer types for the device library's exported functions and for the
 * callbacks handed to them; RvLibTools casts each looked-up symbol to one of these. Because they
 * are plain function pointers, a callback must be a free function or a captureless lambda. Device
 * handles are opaque void pointers that connectDevice returns and every later call takes back.
 */
#pragma once

#include <cstdint>

// This is only a forward declaration. InitApiBridgeFn takes only a pointer to it, so this header
// needs no definition.
struct VelmoraApiTable;

// The native shapes of the device library's functions and of the callbacks it is given.
namespace rvnative {

using ScanCallback = void (*)(std::int32_t* ports, std::int32_t count);
using ReceiveCallback = void (*)(void* handle, std::uint32_t address, std::uint8_t* bytes,
                                 std::uint32_t length, std::int32_t);
using StateCallback = void (*)(void* handle, std::int32_t state);
using SentCallback = void (*)(void* handle, std::int32_t id, std::int32_t, std::int32_t);
using ProgressCallback = void (*)(void* handle, std::int32_t kind, std::int32_t current,
                                  std::int32_t total, std::int32_t);

using InitApiBridgeFn = std::intptr_t (*)(const VelmoraApiTable* table);
using RegisterSendPortFn = void (*)(void* handle, std::int64_t port);
using TimerCallbackFn = void (*)(void* handle, std::int32_t mode);
using ScanFn = void (*)(const char* name, ScanCallback callback);
using ConnectDeviceFn = void* (*)(std::int32_t inPort, std::int32_t outPort, const char* text,
                                  ReceiveCallback receive, StateCallback state, SentCallback sent);
using DisConnectDeviceFn = void (*)(void* handle);
using CheckDeviceConnectingFn = bool (*)(void* handle);
using SendMidiMessageFn = std::int32_t (*)(void* handle, std::int32_t address, std::uint8_t* bytes,
                                           std::int32_t length, std::int32_t type);
using DeviceProcessCallbackFn = std::int32_t (*)(void* handle, ProgressCallback callback);
using DeviceStartUpdateFn = std::int32_t (*)(void* handle, const char* path);
using CompressFn = std::int32_t (*)(std::uint8_t* in, std::int32_t length, std::uint8_t* out);
using GetNormalWavFn = const char* (*)(const char* path);

}  // namespace rvnative
