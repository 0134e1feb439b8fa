/*
 * Keeps a subscription list for each event type, sorted by an ever-growing number, and a queue of
 * type-erased events stamped when they are queued. A single queued call schedules the flush.
 * deliverQueued drains the queue and hands each event to the live subscriptions numbered below its
 * stamp. Subscriptions of destroyed contexts are erased by drop; during a delivery they are
 * skipped instead and swept afterwards.
 */
#include "common/event_bus/global_event_bus.h"

#include <QMetaObject>

#include <algorithm>

GlobalEventBus& GlobalEventBus::instance() {
    static GlobalEventBus* bus = new GlobalEventBus();  // lives to the end of the run
    return *bus;
}

void GlobalEventBus::addSubscription(std::type_index type, QObject* context, Deliver deliver) {
    const std::uint64_t number = nextNumber_++;
    subscriptions_[type].push_back({number, QPointer<QObject>(context), context != nullptr,
                                    std::make_unique<Deliver>(std::move(deliver))});
    if (context) {
        // The lambda keeps the type and number rather than an iterator, because the vector may
        // reallocate as subscriptions are added or erased.
        connect(context, &QObject::destroyed, this, [this, type, number] { drop(type, number); });
    }
}

void GlobalEventBus::drop(std::type_index type, std::uint64_t number) {
    // Erasing now would shift the list that deliverQueued walks by index. gone() already skips
    // this entry, and the type is recorded for the sweep.
    if (flushing_) {
        toSweep_.push_back(type);
        return;
    }
    auto it = subscriptions_.find(type);
    if (it == subscriptions_.end()) return;
    auto& subs = it->second;
    auto at = std::lower_bound(subs.begin(), subs.end(), number,
                               [](const Subscription& s, std::uint64_t n) { return s.number < n; });
    if (at != subs.end() && at->number == number) subs.erase(at);
}

void GlobalEventBus::enqueue(std::type_index type, std::any event) {
    // nextNumber_ is not advanced here: any subscription added after this call gets this number or
    // a higher one, and so misses the event.
    queue_.push_back({type, std::move(event), nextNumber_});
    if (!flushScheduled_ && !flushing_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                flushScheduled_ = false;
                flush();
            },
            Qt::QueuedConnection);
    }
}

void GlobalEventBus::deliverQueued() {
    if (flushing_) return;
    flushing_ = true;
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        auto it = subscriptions_.find(q.type);
        if (it == subscriptions_.end()) continue;
        // The list stays where it is when other types gain lists, and nothing leaves it while
        // we deliver; it may grow, so it is walked by index.
        std::vector<Subscription>& subs = it->second;
        for (std::size_t i = 0; i < subs.size() && subs[i].number < q.subscribedBefore; ++i) {
            if (subs[i].gone()) continue;
            const Deliver& deliver = *subs[i].deliver;
            deliver(q.event);
        }
    }
    // Subscribers that went during the delivery.
    for (const auto& type : toSweep_) {
        auto it = subscriptions_.find(type);
        if (it != subscriptions_.end())
            std::erase_if(it->second, [](const Subscription& s) { return s.gone(); });
    }
    toSweep_.clear();
    flushing_ = false;
}
