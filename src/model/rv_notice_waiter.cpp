#include "model/rv_notice_waiter.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"

namespace {

// One armed wait. It is its own bus subscription, so it sees only the notices fired after it
// was armed, exactly as a listener subscribed at that moment would.
class PendingWait : public QObject {
public:
    PendingWait(QObject* parent, std::uint64_t generation)
        : QObject(parent), generation(generation) {}
    const std::uint64_t generation;
    bool done = false;
};

}  // namespace

RvNoticeWaiter::RvNoticeWaiter(QObject* parent) : QObject(parent) {}

RvNoticeWaiter::~RvNoticeWaiter() {
    ++generation_;
}

void RvNoticeWaiter::wait(std::int64_t code, Done done) {
    auto* pending = new PendingWait(this, generation_);
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        pending, [this, pending, code, done = std::move(done)](const RvMessageNoticeEvent& e) {
            // The bus does not deliver to a subscription whose context is gone, so `this` and
            // `pending` are alive here.
            if (pending->done || e.code != code) return;
            pending->done = true;
            const bool current = pending->generation == generation_;
            pending->deleteLater();  // ends the subscription
            if (current && done) done(true);
        });
}

void RvNoticeWaiter::cancelAll() {
    ++generation_;
    const auto children = findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* child : children)
        if (auto* pending = dynamic_cast<PendingWait*>(child)) {
            pending->done = true;
            pending->deleteLater();
        }
}

std::size_t RvNoticeWaiter::pendingCount() const {
    std::size_t n = 0;
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        if (auto* pending = dynamic_cast<PendingWait*>(child); pending && !pending->done) ++n;
    return n;
}
