#include "platform/message_port.h"

#include "platform/velmora_api_table.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Open ports by number. Posting looks the port up and queues the call while holding the lock,
// and closing removes the port under the same lock, so a post never reaches a port that has
// been closed or freed.
struct PortTable {
    std::mutex mutex;
    std::unordered_map<std::int64_t, MessagePort*> ports;
};

PortTable& table() {
    static PortTable* t = new PortTable();  // used from library threads until the very end
    return *t;
}

std::atomic<std::int64_t> nextNumber{1};

bool postIntegers(std::int64_t port, const std::int64_t* values, std::int32_t count) {
    return MessagePort::post(port, values, count);
}

}  // namespace

const VelmoraApiTable* velmoraHostApiTable() {
    static const VelmoraApiTable apiTable{1, &postIntegers};
    return &apiTable;
}

MessagePort::MessagePort() : number_(nextNumber.fetch_add(1)) {
    std::lock_guard lock(table().mutex);
    table().ports.emplace(number_, this);
}

MessagePort::~MessagePort() {
    close();
}

void MessagePort::listen(Handler handler) {
    handler_ = std::move(handler);
}

void MessagePort::close() {
    if (!open_) return;
    open_ = false;
    handler_ = nullptr;
    std::lock_guard lock(table().mutex);
    table().ports.erase(number_);
}

bool MessagePort::post(std::int64_t port, const std::int64_t* values, std::int32_t count) {
    if (count < 0 || (count > 0 && values == nullptr)) return false;
    std::vector<std::int64_t> list(values, values + count);
    std::lock_guard lock(table().mutex);
    auto it = table().ports.find(port);
    if (it == table().ports.end()) return false;
    MessagePort* target = it->second;
    // Queued to the port's thread; Qt discards the call if the port is destroyed first.
    QMetaObject::invokeMethod(
        target, [target, list = std::move(list)] { target->deliver(list); }, Qt::QueuedConnection);
    return true;
}

void MessagePort::deliver(const std::vector<std::int64_t>& values) {
    if (!open_ || !handler_) return;
    auto handler = handler_;  // the handler may close the port
    handler(values);
}
