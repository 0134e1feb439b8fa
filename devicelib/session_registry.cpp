#include "devicelib/session_registry.h"

#include <map>
#include <mutex>

namespace devicelib {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<void*, std::shared_ptr<DeviceSession>> sessions;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: reader threads may outlive main()
    return *r;
}

}  // namespace

void SessionRegistry::add(std::shared_ptr<DeviceSession> session) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.sessions[session->handle()] = std::move(session);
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
    auto attached = DeviceSession::attach(reinterpret_cast<std::uintptr_t>(handle));
    if (!attached) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.sessions[handle];
    if (!slot) slot = std::move(attached);  // another thread may have attached meanwhile
    return slot;
}

std::shared_ptr<DeviceSession> SessionRegistry::remove(void* handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.sessions.find(handle);
    if (it == r.sessions.end()) return nullptr;
    auto s = std::move(it->second);
    r.sessions.erase(it);
    return s;
}

}  // namespace devicelib
