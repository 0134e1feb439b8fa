/*
 * Keeps the connected pedals and drives the library from the UI thread. The constructor starts a
 * pump that calls the library with mode 9 and no handle, then emits pumped for the devices' ticks.
 * startScanTimer checks every second that the current device still answers, dropping it if not, or
 * scans for the named ports when none is connected. A scan that finds both port numbers leads to
 * connectDevice, which opens the device, hooks up its callbacks and announces the connecting
 * state. The compression helpers copy the input into fresh buffers for one library call.
 */
#include "common/usb_tools/rv_device_manager.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/device_manager.h"
#include "common/usb_tools/device_model_hooks.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace {

// This mode is passed with a null handle on every pump tick.
constexpr int kPumpMode = 9;
constexpr int kScanMs = 1000;
constexpr int kDelayedConnectMs = 1000;
// Output capacity in bytes for one compression or decompression call.
constexpr std::size_t kCompressRoom = 50000;

// Zero-filled buffers for one compression call, freed when it returns.
std::vector<std::uint8_t> runCompression(const std::vector<std::uint8_t>& bytes, bool compress) {
    std::vector<std::uint8_t> input(bytes);
    std::vector<std::uint8_t> output(kCompressRoom, 0);
    if (input.empty()) input.reserve(1);  // a valid pointer even for an empty list
    DeviceManager& dm = DeviceManager::instance();
    // The length passed is the caller's count, so an empty list gives 0 even though the buffer
    // pointer is valid.
    const int n =
        compress
            ? dm.toolStartCompress(input.data(), static_cast<int>(bytes.size()), output.data())
            : dm.toolStartDeCompress(input.data(), static_cast<int>(bytes.size()), output.data());
    // A zero or negative count, including the 0 of an uncalled library, gives an empty list.
    if (n <= 0) return {};
    // The library is given no size; never read past the room it was given.
    output.resize(std::min<std::size_t>(static_cast<std::size_t>(n), kCompressRoom));
    return output;
}

}  // namespace

RvDeviceManager& RvDeviceManager::instance() {
    static RvDeviceManager* manager = new RvDeviceManager();  // lives to the end of the run
    return *manager;
}

RvDeviceManager::RvDeviceManager() {
    pumpTimer_.setInterval(kPumpInterval);
    // The first flush delivers queued events and the second announces what the library fired
    // during the call. pumped is emitted last, so device ticks run after both flushes.
    connect(&pumpTimer_, &QTimer::timeout, this, [this] {
        GlobalEventBus::instance().flush();
        DeviceManager::instance().timerCallback(nullptr, kPumpMode);
        GlobalEventBus::instance().flush();
        emit pumped();
    });
    // Started in the constructor, so the pump runs from the first use of instance().
    pumpTimer_.start();
}

RvDevice* RvDeviceManager::getCurrentDevice() const {
    // The first device in the list is the current one; an empty list gives null.
    return devices_.empty() ? nullptr : devices_.front().get();
}

void RvDeviceManager::startScanTimer() {
    // Restarting stops and replaces the old timer, so at most one scan timer fires at a time.
    if (scanTimer_) scanTimer_->stop();
    scanTimer_ = std::make_unique<QTimer>();
    scanTimer_->setInterval(kScanMs);
    connect(scanTimer_.get(), &QTimer::timeout, this, [this] {
        GlobalEventBus::instance().flush();
        if (RvDevice* device = getCurrentDevice()) {
            // A device that no longer answers is dropped, and the next tick scans again.
            if (!checkDeviceConnecting(device)) disConnectDevice(device);
        } else {
            scanDeviceWithName();
        }
        GlobalEventBus::instance().flush();
    });
    scanTimer_->start();
}

void RvDeviceManager::scanDeviceWithName() {
    // The two numbers of this scan; each answer's last port counts.
    struct Pair {
        int in = -1;
        int out = -1;
        bool complete() const { return in != -1 && out != -1; }
    };
    // Shared by both callbacks, which the static slots keep and may call after this function has
    // returned.
    auto pair = std::make_shared<Pair>();
    QPointer<RvDeviceManager> self(this);
    // Takes every port of the answer in order, so the last one wins; for example, ports {3, 5}
    // leave 5. Null ports or a zero count keep the old number.
    auto take = [](int& number, const std::int32_t* ports, std::int32_t count) {
        for (std::int32_t i = 0; ports && i < count; ++i) {
            number = ports[i];
            qDebug().noquote() << QStringLiteral("123---") + QString::number(number);
        }
    };

    DeviceManager& dm = DeviceManager::instance();
    const bool asked =
        dm.scanInDevice([pair, self, take](const std::int32_t* ports, std::int32_t count) {
            take(pair->in, ports, count);
            // The in answer completes the pair only when the out answer came first; in that case
            // the connect waits one second.
            if (!pair->complete()) return;
            const int in = pair->in, out = pair->out;
            // The timer is bound to self, so it is dropped if the manager is deleted, and the
            // lambda checks self again.
            QTimer::singleShot(kDelayedConnectMs, self, [self, in, out] {
                if (self) self->connectDevice(in, out);
            });
        });
    if (!asked) return;  // the library is missing; the reason was printed

    bool connectNow = false;
    // scanning_ is true only while scanOutDevice runs. This tells the out callback whether it is
    // running inside the library's call.
    scanning_ = true;
    dm.scanOutDevice(
        [pair, self, take, &connectNow](const std::int32_t* ports, std::int32_t count) {
            take(pair->out, ports, count);
            if (!pair->complete() || !self) return;
            // At once, though not from inside the library's own scan call.
            if (self->scanning_) {
                connectNow = true;
            } else {
                // Out answers that arrive after the scan call has returned connect directly.
                self->connectDevice(pair->in, pair->out);
            }
        });
    scanning_ = false;
    // Connecting here, after scanOutDevice has returned, keeps the library call in connectDevice
    // out of the library's scan call.
    if (connectNow) connectDevice(pair->in, pair->out);
}

RvDevice* RvDeviceManager::connectDevice(int inPort, int outPort) {
    // A delayed connect and a later scan may both find the pedal; one device at a time.
    if (!devices_.empty()) return nullptr;

    auto device = std::make_unique<RvDevice>();
    // The callbacks hold the device weakly because the static slots keep them after the device is
    // gone.
    QPointer<RvDevice> target(device.get());
    void* handle = DeviceManager::instance().connectDevice(
        inPort, outPort, device->receivePort(),
        [target](void*, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length,
                 std::int32_t) {
            // A reply that arrives after the device was dropped finds nothing.
            if (target && target->deviceHandle()) target->receiveMessage(address, bytes, length);
        },
        [](void*, std::int32_t) { qDebug().noquote() << "deviceStateChange"; },
        [target](void*, std::int32_t id, std::int32_t, std::int32_t) {
            if (target) target->sendMessageOver(id);
        });
    // If the library gives no handle, the device is not added and is deleted through the event
    // loop.
    if (!handle) {
        device.release()->deleteLater();
        return nullptr;
    }

    // The handle is set only on success, and from here on the reply callback's handle check
    // passes.
    device->setDeviceHandle(handle);
    RvDevice* added = device.get();
    devices_.push_back(std::move(device));
    qDebug().noquote() << QStringLiteral("pointer.address.toRadixString(16):") +
                              QString::number(reinterpret_cast<quintptr>(handle), 16);
    // Fired after the device is in the list, so a handler that asks for the current device finds
    // it.
    GlobalEventBus::instance().fire(RvDeviceStateChangeEvent{ConnectionStatus::connecting});
    // Progress reports become bus events carrying kind, current and total; the last argument is
    // dropped.
    DeviceManager::instance().setDeviceProcess(
        handle,
        [](void*, std::int32_t kind, std::int32_t current, std::int32_t total, std::int32_t) {
            GlobalEventBus::instance().fire(RvMessageProcessEvent{kind, current, total});
        });
    return added;
}

bool RvDeviceManager::checkDeviceConnecting(RvDevice* device) {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [device](const auto& d) { return d.get() == device; });
    // A device not in the list counts as not connected, and the library is not asked.
    if (it == devices_.end()) return false;
    return DeviceManager::instance().checkDeviceConnecting(device->deviceHandle());
}

void RvDeviceManager::disConnectDevice(RvDevice* device) {
    // Fired before the lookup, so the not-connected state is announced even for a device not in
    // the list.
    GlobalEventBus::instance().fire(RvDeviceStateChangeEvent{ConnectionStatus::notConnected});
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [device](const auto& d) { return d.get() == device; });
    if (it != devices_.end()) {
        DeviceManager::instance().disconnectDevice(device->deviceHandle());
        // Disposing clears the handle, so late replies reaching the reply callback are ignored.
        device->dispose();
        // Deleted later: a call under way on the device (or a queued one) finishes first.
        it->release()->deleteLater();
        devices_.erase(it);
    }
    // The model is cleared whenever the list ends up empty, also when the device was not found.
    if (devices_.empty()) {
        if (auto& clean = DeviceModelHooks::cleanCache()) clean();
    }
}

// Wraps an existing handle without connecting, registering a port or callbacks, and skips the
// one-device check.
RvDevice* RvDeviceManager::adoptDeviceHandle(void* handle) {
    auto device = std::make_unique<RvDevice>();
    device->setDeviceHandle(handle);
    devices_.push_back(std::move(device));
    return devices_.back().get();
}

std::vector<std::uint8_t> RvDeviceManager::startCompressData(
    const std::vector<std::uint8_t>& bytes) {
    // Both helpers return an empty list when the library is not called or reports nothing.
    return runCompression(bytes, true);
}

std::vector<std::uint8_t> RvDeviceManager::startDecompressData(
    const std::vector<std::uint8_t>& bytes) {
    return runCompression(bytes, false);
}
