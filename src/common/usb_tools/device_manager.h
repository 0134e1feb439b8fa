#pragma once

#include "common/usb_tools/rv_lib_tools.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MessagePort;

// The binding of the device library, one per run. It opens the library beside the executable
// (assets/lib/libZuDEREroro.so), hands it the host's posting table and forwards every call.
// The library reaches the program through six entry points; each calls the function held in
// its static slot, so callbacks always reach the device connected last. Everything runs on
// the UI thread: the entry points are called by the library during a call into it, or by
// `_handleNativeMessage` for what the library posts to a device's port.
class DeviceManager {
public:
    using ScanFunction = std::function<void(const std::int32_t* ports, std::int32_t count)>;
    using ReceiveFunction =
        std::function<void(void* handle, std::uint32_t address, const std::uint8_t* bytes,
                           std::uint32_t length, std::int32_t)>;
    using StateFunction = std::function<void(void* handle, std::int32_t)>;
    using SentFunction =
        std::function<void(void* handle, std::int32_t id, std::int32_t, std::int32_t)>;
    using ProgressFunction = std::function<void(
        void* handle, std::int32_t kind, std::int32_t current, std::int32_t total, std::int32_t)>;

    static DeviceManager& instance();
    // <executable folder>/assets/lib/libZuDEREroro.so
    static QString libraryPath();

    RvLibTools& rvLibTools() { return *rvLibTools_; }

    // Each returns false (or no result) when the library could not be called; the reason has
    // been printed then.
    bool timerCallback(void* handle, int mode);
    bool checkDeviceConnecting(void* handle);
    bool disconnectDevice(void* handle);
    bool registerSendPort(void* handle, std::int64_t portNumber);
    int sendMidiMessage(void* handle, std::uint32_t address, std::uint8_t* bytes,
                        std::int32_t length, int type);

    // Ask for the ports named "Velmora"; the answer comes through `callback`.
    bool scanInDevice(ScanFunction callback);
    bool scanOutDevice(ScanFunction callback);

    // Connects the port pair with the three functions as the device's callbacks, registers the
    // message port with the returned handle (also a null one) and starts listening on it.
    void* connectDevice(int inPort, int outPort, MessagePort& messagePort, ReceiveFunction receive,
                        StateFunction state, SentFunction sent);
    void setDeviceProcess(void* handle, ProgressFunction progress);
    int deviceStartUpdateFirmware(void* handle, const QString& path);

    int toolStartCompress(std::uint8_t* source, int length, std::uint8_t* destination);
    int toolStartDeCompress(std::uint8_t* source, int length, std::uint8_t* destination);
    // The path of a converted copy, or the empty text on failure.
    QString getNormalWav(const QString& path);

    // Callback slots.
    static ScanFunction _scanInDeviceCallbackReference;
    static ScanFunction _scanOutDeviceCallbackReference;
    static ProgressFunction _processCallback;
    static ReceiveFunction _reviceCallback;
    static StateFunction _stateCallback;
    static SentFunction _sendCallback;

    // Entry points given to the library.
    static void onDataReceived1(std::int32_t* ports, std::int32_t count);
    static void onDataReceived2(std::int32_t* ports, std::int32_t count);
    static void onDataReceivedPrecess(void* handle, std::int32_t kind, std::int32_t current,
                                      std::int32_t total, std::int32_t extra);
    static void onDataReceived3(void* handle, std::uint32_t address, std::uint8_t* bytes,
                                std::uint32_t length, std::int32_t extra);
    static void onDataReceived4(void* handle, std::int32_t state);
    static void onDataReceived5(void* handle, std::int32_t id, std::int32_t a, std::int32_t b);

    // A list posted to a device's port: [kind, entry point, arguments...]. Kind 0 is the state
    // shape, 1 the reply shape, 2 the progress shape; anything else, a short list, or an entry
    // point that is not the one given to the library for that shape changes nothing.
    static void _handleNativeMessage(const std::vector<std::int64_t>& message);
    // What a device's port does with each list: `_handleNativeMessage`, then the bus delivers
    // what it fired, so each reply is announced before the next one is decoded. Events fired
    // before the list arrived are delivered first.
    static void handlePortMessage(const std::vector<std::int64_t>& message);

private:
    DeviceManager();
    std::unique_ptr<RvLibTools> rvLibTools_;
};
