#include "common/event_bus/global_event_bus.h"

#include <QMetaObject>

GlobalEventBus& GlobalEventBus::instance() {
    static GlobalEventBus* bus = new GlobalEventBus();  // lives to the end of the run
    return *bus;
}

void GlobalEventBus::enqueue(std::type_index type, std::any event) {
    auto it = subscriptions_.find(type);
    const std::size_t count = it == subscriptions_.end() ? 0 : it->second.size();
    queue_.push_back({type, std::move(event), count});
    if (!flushScheduled_ && !flushing_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
    }
}

void GlobalEventBus::flush() {
    flushScheduled_ = false;
    if (flushing_) return;
    flushing_ = true;
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        auto it = subscriptions_.find(q.type);
        if (it == subscriptions_.end()) continue;
        // Index-based: a listener may subscribe more listeners while we deliver.
        for (std::size_t i = 0; i < q.subscriberCount && i < it->second.size(); ++i) {
            Subscription& s = it->second[i];
            if (s.hasContext && s.context.isNull()) continue;
            auto deliver = s.deliver;  // copy: the vector may grow during the call
            deliver(q.event);
            it = subscriptions_.find(q.type);
        }
    }
    // Drop subscriptions whose subscriber is gone.
    for (auto& [type, subs] : subscriptions_) {
        std::erase_if(subs, [](const Subscription& s) { return s.hasContext && s.context.isNull(); });
    }
    flushing_ = false;
}
