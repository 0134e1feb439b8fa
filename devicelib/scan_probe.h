#pragma once

// The scan's question to the pedal (is it there, on which ports), asked on a thread of its own
// so that a pedal that takes its time never holds the caller. A scan waits kCallWait for the
// answer; an answer that comes later is given during a later call into the library (the 20 ms
// housekeeping tick), on that call's thread. A scan asked while a question is under way joins it.

#include "devicelib/device_api.h"

namespace devicelib {

class ScanProbe {
public:
    // Answers `callback` with the input (or output) ports of the pedal named `name`.
    static void ask(const char* name, ScanCallback callback, bool input);
    // Gives the answers that have come since the last call.
    static void deliverReady();
};

}  // namespace devicelib
