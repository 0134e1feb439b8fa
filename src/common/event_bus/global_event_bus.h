#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The run's event bus. `fire` queues an event; it is delivered after the code that fired it
// returns and before the next port message, timer or input event of the loop is handled:
// whoever dispatches such an event (the message port, the device ticks) calls `flush` when its
// handler returns, and a queued call flushes whatever was fired elsewhere. Listeners of a type
// are called in subscription order; events reach a listener in firing order. An event fired
// while the bus is delivering is delivered in the same flush, after the listener returns.
class GlobalEventBus : public QObject {
    Q_OBJECT
public:
    static GlobalEventBus& instance();

    // Subscribes `listener` to every later event of type E. The subscription ends when
    // `context` is destroyed, so a listener never outlives its subscriber.
    template <class E>
    void subscribe(QObject* context, std::function<void(const E&)> listener) {
        addSubscription(std::type_index(typeid(E)), context,
                        [l = std::move(listener)](const std::any& e) {
                            l(std::any_cast<const E&>(e));
                        });
    }

    template <class E>
    void fire(E event) {
        enqueue(std::type_index(typeid(E)), std::any(std::move(event)));
    }

    // Plain text events, such as "SavePresetRefresh".
    void fire(const char* text) { fire(QString::fromUtf8(text)); }

    // Delivers every queued event. Safe to call at any time, and only a test when nothing is
    // queued (the ticks call it twice each); does nothing when called from inside a delivery
    // (the running flush picks the new events up).
    void flush() {
        if (!queue_.empty()) deliverQueued();
    }

    // Number of events waiting; for tests.
    std::size_t pending() const { return queue_.size(); }

private:
    GlobalEventBus() = default;

    using Deliver = std::function<void(const std::any&)>;
    struct Subscription {
        // Subscription order: numbers only grow, so each list is sorted by them.
        std::uint64_t number;
        QPointer<QObject> context;
        bool hasContext;
        // On the heap, so that a listener that subscribes more listeners (and so moves the
        // list) keeps running on its own object.
        std::unique_ptr<Deliver> deliver;
        bool gone() const { return hasContext && context.isNull(); }
    };
    struct Queued {
        std::type_index type;
        std::any event;
        // Subscriptions numbered below this existed when the event was fired; later ones do
        // not receive it.
        std::uint64_t subscribedBefore;
    };

    void addSubscription(std::type_index type, QObject* context, Deliver deliver);
    void enqueue(std::type_index type, std::any event);
    void deliverQueued();
    // Drops the subscription of a subscriber that has gone; during a delivery the list is
    // left alone (the subscription is skipped) and swept when the flush ends.
    void drop(std::type_index type, std::uint64_t number);

    std::unordered_map<std::type_index, std::vector<Subscription>> subscriptions_;
    std::deque<Queued> queue_;
    std::vector<std::type_index> toSweep_;
    std::uint64_t nextNumber_ = 0;
    bool flushing_ = false;
    bool flushScheduled_ = false;
};
