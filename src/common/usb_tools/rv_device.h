#pragma once

#include "common/usb_tools/rv_map_data_ele.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MessagePort;

enum class RvMIDIMessageState { init };

// The record of one sent message. `id` is the library's number for it (-1 before handing over).
struct RvMIDIMessageTask {
    int id = -1;
    std::uint32_t address = 0;
    RvParamMap params;
    RvMIDIMessageState state = RvMIDIMessageState::init;
    int messageType = 18;  // 17 read, 18 write
};

// One open pedal: its library handle, its message port, the record of sent messages and its
// own library ticks (50 ms in normal use, 500 ms during a firmware transfer).
class RvDevice : public QObject {
    Q_OBJECT
public:
    RvDevice();
    ~RvDevice() override;

    void* deviceHandle() const { return deviceHandle_; }
    void setDeviceHandle(void* handle) { deviceHandle_ = handle; }
    MessagePort& receivePort() { return *receivePort_; }

    // A write (type 18).
    RvMIDIMessageTask sendMessage(std::uint32_t address, const RvParamMap& params);
    // A read (type 17); without a map the payload is empty.
    RvMIDIMessageTask requestMessage(std::uint32_t address,
                                     std::optional<RvParamMap> params = std::nullopt);
    RvMIDIMessageTask sendMIDIMessage(std::uint32_t address, const RvParamMap& params, int type);

    // Called by the library's reply and sent callbacks.
    void receiveMessage(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length);
    void sendMessageOver(int id);

    // (0, start) / (0, stop) / (2, start) / (2, stop): see the tick table in the .cpp.
    void startJuceCallbackTimer(int mode, bool stop);
    int startUpdateFirmware(const QString& path);

    void dispose();

    const std::vector<RvMIDIMessageTask>& taskList() const { return taskList_; }
    bool normalTickRunning() const;
    bool updateTickRunning() const;
    // How often the 50 ms tick has been started in this device's life.
    int normalTickStarts() const { return normalTickStarts_; }

private:
    void tick(int mode);
    void startNormalTick();
    void stopNormalTick();
    void normalTickOnPump();

    void* deviceHandle_ = nullptr;
    std::unique_ptr<MessagePort> receivePort_;
    std::vector<RvMIDIMessageTask> taskList_;
    QMetaObject::Connection normalTick_;  // the 50 ms tick, on the pump's calls
    std::chrono::steady_clock::time_point normalTickDue_;
    std::unique_ptr<QTimer> updateTimer_;
    int normalTickStarts_ = 0;
};
