#pragma once

#include "devicelib/device_session.h"

#include <memory>

namespace devicelib {

// The sessions of this process by handle. Callers hold the shared pointer for the length of a
// call, so a callback that disconnects the device cannot free it under their feet.
class SessionRegistry {
public:
    static void add(std::shared_ptr<DeviceSession> session);
    static std::shared_ptr<DeviceSession> find(void* handle);
    // Finds the session, or attaches to it when the handle came from another process.
    static std::shared_ptr<DeviceSession> findOrAttach(void* handle);
    static std::shared_ptr<DeviceSession> remove(void* handle);
    // Ends a session on a thread of its own (a close lets the pedal read what was sent, which
    // takes a few seconds at most, beside a stalled pedal), so that the caller goes on at once.
    static void closeLater(std::shared_ptr<DeviceSession> session);
    // The housekeeping tick of every session (the keep-alive question).
    static void keepAlive();
};

}  // namespace devicelib
