#pragma once

// For the benchmarks that run the editor in this process: whether the link to the pedal dropped
// since the watch began. A drop takes the main layout and the page controllers away and the
// reconnection builds new ones, so what a benchmark held of them is gone or no longer the
// editor's; a job under way fails, and a request sent meanwhile goes nowhere. The benchmark then
// says that it could not measure and ends with a status other than 0.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/rv_device_manager.h"
#include "could_not_measure.h"

#include <QObject>
#include <QPointer>

namespace bench {

class LinkWatch {
public:
    // Watches the link to the device connected now (if any).
    LinkWatch() : device_(RvDeviceManager::instance().getCurrentDevice()) {
        GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
            &context_, [this](const RvDeviceStateChangeEvent& e) {
                if (e.status == ConnectionStatus::notConnected) ++drops_;
            });
    }

    // Whether the editor announced a drop since the watch began.
    bool dropped() const { return drops_ > 0; }
    // How many drops the editor announced since the watch began.
    int drops() const { return drops_; }

    // Whether the link held since the watch began: no drop announced, the device of then still
    // the editor's, and the device library still finding the pedal there. The library knows
    // that a pedal went away before the editor's next check of the link (once a second, from the
    // event loop), so a figure taken between two checks is checked all the same.
    bool held() const {
        RvDeviceManager& devices = RvDeviceManager::instance();
        return drops_ == 0 && device_ && devices.getCurrentDevice() == device_ &&
               devices.checkDeviceConnecting(device_);
    }

    // Why a figure could not be measured: the drop when the link did not hold, else `otherwise`.
    const char* reason(const char* otherwise) const { return held() ? otherwise : kLinkDropped; }

private:
    QObject context_;
    QPointer<RvDevice> device_;
    int drops_ = 0;
};

}  // namespace bench
