#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

// Waits for notices (RvMessageNoticeEvent) of the event bus. Each wait completes at the first
// notice with its code that is fired after the wait was armed, and only once. `cancelAll`
// starts a new generation: waits armed before it never complete and their continuations are
// dropped uncalled, so a chain that was waiting simply stops. The device model cancels its
// waits when the device goes away and when it is dropped, so nothing continues an old load
// sequence on the next connection or touches a dropped instance.
class RvNoticeWaiter : public QObject {
    Q_OBJECT
public:
    // Called with true when the notice came. The requests that wait call it with false at
    // once when nothing could be sent (no device).
    using Done = std::function<void(bool ok)>;

    explicit RvNoticeWaiter(QObject* parent = nullptr);
    ~RvNoticeWaiter() override;

    void wait(std::int64_t code, Done done);
    void cancelAll();

    std::uint64_t generation() const { return generation_; }
    std::size_t pendingCount() const;

private:
    std::uint64_t generation_ = 0;
};
