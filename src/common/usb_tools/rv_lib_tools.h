#pragma once

#include "common/usb_tools/rv_native_types.h"

#include <QLibrary>
#include <QString>

#include <functional>
#include <optional>

// The device library's functions, one method each. A function's symbol is looked up by name
// the first time it is used and kept for every later call. While the library or a symbol is
// missing, every call prints one line saying so and returns without a result (the library is
// tried again on the next call, so one that appears later is picked up).
class RvLibTools {
public:
    explicit RvLibTools(QString path);

    QString path() const { return library_.fileName(); }
    // Loads the library if needed; prints the reason and returns false when it cannot.
    bool ensureLoaded();
    // Called once, right after the library has been loaded.
    void setOnLoaded(std::function<void()> onLoaded) { onLoaded_ = std::move(onLoaded); }

    std::optional<std::intptr_t> initApiBridge(const VelmoraApiTable* table);
    bool registerSendPort(void* handle, std::int64_t port);
    bool timerCallback(void* handle, std::int32_t mode);
    bool scanInDevice(const char* name, rvnative::ScanCallback callback);
    bool scanOutDevice(const char* name, rvnative::ScanCallback callback);
    std::optional<void*> connectDevice(std::int32_t inPort, std::int32_t outPort, const char* text,
                                       rvnative::ReceiveCallback receive,
                                       rvnative::StateCallback state, rvnative::SentCallback sent);
    bool disConnectDevice(void* handle);
    std::optional<bool> checkDeviceConnecting(void* handle);
    std::optional<std::int32_t> sendMidiMessage(void* handle, std::int32_t address,
                                                std::uint8_t* bytes, std::int32_t length,
                                                std::int32_t type);
    std::optional<std::int32_t> setMidiProcess(void* handle, rvnative::ProgressCallback callback);
    std::optional<std::int32_t> deviceStartUpdate(void* handle, const char* path);
    std::optional<std::int32_t> toolStartCompress(std::uint8_t* in, std::int32_t length,
                                                  std::uint8_t* out);
    std::optional<std::int32_t> toolStartDecompress(std::uint8_t* in, std::int32_t length,
                                                    std::uint8_t* out);
    std::optional<const char*> getNormalWav(const char* path);

private:
    template <class Fn>
    struct Slot {
        const char* name;
        Fn fn = nullptr;
    };
    template <class Fn>
    Fn resolve(Slot<Fn>& slot);

    QLibrary library_;
    bool loadedOnce_ = false;
    std::function<void()> onLoaded_;

    Slot<rvnative::InitApiBridgeFn> initApiBridge_{"InitApiBridge"};
    Slot<rvnative::RegisterSendPortFn> registerSendPort_{"registerSendPort"};
    Slot<rvnative::TimerCallbackFn> timerCallback_{"timerCallback"};
    Slot<rvnative::ScanFn> scanInDevice_{"scanInDevice"};
    Slot<rvnative::ScanFn> scanOutDevice_{"scanOutDevice"};
    Slot<rvnative::ConnectDeviceFn> connectDevice_{"connectDevice"};
    Slot<rvnative::DisConnectDeviceFn> disConnectDevice_{"disConnectDevice"};
    Slot<rvnative::CheckDeviceConnectingFn> checkDeviceConnecting_{"checkDeviceConnecting"};
    Slot<rvnative::SendMidiMessageFn> sendMidiMessage_{"sendMidiMessage"};
    Slot<rvnative::DeviceProcessCallbackFn> deviceProcessCallback_{"deviceProcessCallback"};
    Slot<rvnative::DeviceStartUpdateFn> deviceStartUpdate_{"deviceStartUpdate"};
    Slot<rvnative::CompressFn> toolStartCompress_{"toolStartCompress"};
    Slot<rvnative::CompressFn> toolStartDecompress_{"toolStartDecompress"};
    Slot<rvnative::GetNormalWavFn> getNormalWav_{"getNormalWav"};
};
