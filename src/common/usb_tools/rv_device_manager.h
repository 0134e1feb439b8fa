#pragma once

#include "common/usb_tools/rv_device.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

// Finds the pedal, connects to it, notices when it goes away and gives the device library its
// processing time (the 20 ms pump, from construction to the end of the run).
class RvDeviceManager : public QObject {
    Q_OBJECT
public:
    static RvDeviceManager& instance();

    // The first device, or nullptr when none is connected.
    RvDevice* getCurrentDevice() const;

    // Starts (or restarts) the 1 s scan and connection check. The main window calls it once.
    void startScanTimer();

    void scanDeviceWithName();
    RvDevice* connectDevice(int inPort, int outPort);
    bool checkDeviceConnecting(RvDevice* device);
    void disConnectDevice(RvDevice* device);

    // A settings window wraps a handle that the main window sent it; it neither scans nor
    // receives.
    RvDevice* adoptDeviceHandle(void* handle);

    // Compression through the library, 50,000 bytes of output room; empty on failure.
    static std::vector<std::uint8_t> startCompressData(const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> startDecompressData(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::unique_ptr<RvDevice>>& devices() const { return devices_; }

    static constexpr std::chrono::milliseconds kPumpInterval{20};

signals:
    // After each pump call: the devices' own 50 ms ticks run on these wakes.
    void pumped();

private:
    RvDeviceManager();

    std::vector<std::unique_ptr<RvDevice>> devices_;
    QTimer pumpTimer_;
    std::unique_ptr<QTimer> scanTimer_;
    bool scanning_ = false;  // inside the library's output-port scan call
};
