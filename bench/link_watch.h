#pragma once

// For the benchmarks that run the editor in this process: whether the link to the pedal dropped
// since the watch began. A drop takes the main layout and the page controllers away and the
// reconnection builds new ones, so what a benchmark held of them is gone or no longer the
// editor's; it then says that it could not measure and ends with a status other than 0.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"

#include <QObject>

#include <cstdio>

namespace bench {

class LinkWatch {
public:
    LinkWatch() {
        GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
            &context_, [this](const RvDeviceStateChangeEvent& e) {
                if (e.status == ConnectionStatus::notConnected) dropped_ = true;
            });
    }

    bool dropped() const { return dropped_; }

    // Says on the debug console why `program` could not measure `what`; the status to end with.
    static int couldNotMeasure(const char* program, const char* what) {
        std::fprintf(stderr, "%s: could not measure %s: the link to the pedal dropped\n", program,
                     what);
        return 1;
    }

private:
    QObject context_;
    bool dropped_ = false;
};

}  // namespace bench
