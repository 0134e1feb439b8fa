#include "devicelib/session_registry.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace devicelib {
namespace {

using namespace std::chrono_literals;

// How long the end of the process waits for its sessions to close: longer than an attached
// session's close and than an opening session's verdict on a pedal that stalled at the close.
constexpr auto kExitWait = kAttachedCloseWait + 500ms;

struct Registry {
    std::mutex mutex;
    std::map<void*, std::shared_ptr<DeviceSession>> sessions;
    // Handles this process disconnected: their sessions are over here, even while the pedal
    // has not yet seen them close, so they are never attached to again.
    std::set<void*> disconnected;
    std::condition_variable closed;
    int closing = 0;  // sessions closing off their caller's thread
    bool exitHookSet = false;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: reader threads may outlive main()
    return *r;
}

// At the end of the process every session closes as a disconnect does, so that what was sent
// last reaches the pedal: a connection dropped by the end of the process is one the pedal
// carries out nothing more of.
void closeAllAtExit() {
    Registry& r = registry();
    std::map<void*, std::shared_ptr<DeviceSession>> sessions;
    {
        std::lock_guard lock(r.mutex);
        sessions.swap(r.sessions);
    }
    for (auto& [handle, session] : sessions) SessionRegistry::closeLater(std::move(session));
    std::unique_lock lock(r.mutex);
    r.closed.wait_for(lock, kExitWait, [&] { return r.closing == 0; });
}

void closeAtExitLocked(Registry& r) {
    if (r.exitHookSet) return;
    std::atexit(closeAllAtExit);
    r.exitHookSet = true;
}

}  // namespace

void SessionRegistry::add(std::shared_ptr<DeviceSession> session) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    closeAtExitLocked(r);
    r.sessions[session->handle()] = std::move(session);
}

void SessionRegistry::closeLater(std::shared_ptr<DeviceSession> session) {
    if (!session) return;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        ++r.closing;
    }
    std::thread([session = std::move(session)]() mutable {
        session.reset();  // the last holder in most cases: this runs the close
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        --r.closing;
        r.closed.notify_all();
    }).detach();
}

std::shared_ptr<DeviceSession> SessionRegistry::find(void* handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.sessions.find(handle);
    return it == r.sessions.end() ? nullptr : it->second;
}

std::shared_ptr<DeviceSession> SessionRegistry::findOrAttach(void* handle) {
    if (!handle) return nullptr;
    if (auto s = find(handle)) return s;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.disconnected.contains(handle)) return nullptr;
    }
    auto attached = DeviceSession::attach(reinterpret_cast<std::uintptr_t>(handle));
    Registry& r = registry();
    std::shared_ptr<DeviceSession> spare;
    std::shared_ptr<DeviceSession> kept;
    {
        std::lock_guard lock(r.mutex);
        closeAtExitLocked(r);
        auto& slot = r.sessions[handle];
        if (slot)
            spare = std::move(attached);  // another thread attached meanwhile
        else
            slot = std::move(attached);
        kept = slot;
    }
    closeLater(std::move(spare));
    return kept;
}

void SessionRegistry::keepAlive() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [handle, session] : r.sessions) session->keepAlive();
}

std::shared_ptr<DeviceSession> SessionRegistry::remove(void* handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.sessions.find(handle);
    if (it == r.sessions.end()) return nullptr;
    auto s = std::move(it->second);
    r.sessions.erase(it);
    r.disconnected.insert(handle);
    return s;
}

}  // namespace devicelib
