#include "devicelib/reply_buffers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>

namespace devicelib {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kKeepFor = std::chrono::seconds(30);
constexpr std::size_t kMaxHeld = 64u << 20;

struct Kept {
    Clock::time_point since;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
};

struct Store {
    std::mutex mutex;
    std::deque<Kept> kept;
    std::size_t held = 0;
    // When the oldest buffer is due to go, read without the lock: the host's housekeeping
    // tick asks many times a second and usually finds nothing due.
    std::atomic<Clock::rep> nextDue{std::numeric_limits<Clock::rep>::max()};

    void pruneLocked(Clock::time_point now) {
        while (!kept.empty() && (now - kept.front().since >= kKeepFor || held > kMaxHeld)) {
            held -= kept.front().size;
            kept.pop_front();
        }
        noteNextDueLocked();
    }
    void noteNextDueLocked() {
        nextDue.store(kept.empty() ? std::numeric_limits<Clock::rep>::max()
                                   : (kept.front().since + kKeepFor).time_since_epoch().count(),
                      std::memory_order_relaxed);
    }
};

Store& store() {
    static Store* s = new Store;  // never destroyed: a late reader thread may still use it
    return *s;
}

}  // namespace

std::uint8_t* ReplyBuffers::keep(std::span<const std::uint8_t> bytes) {
    // Never a null pointer, also for an empty reply.
    auto buffer = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bytes.size(), 1));
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    std::uint8_t* raw = buffer.get();
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.kept.push_back(Kept{Clock::now(), std::move(buffer), bytes.size()});
    s.held += bytes.size();
    s.pruneLocked(Clock::now());
    return raw;
}

void ReplyBuffers::release(const std::uint8_t* buffer) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    for (auto it = s.kept.rbegin(); it != s.kept.rend(); ++it) {
        if (it->bytes.get() == buffer) {
            s.held -= it->size;
            s.kept.erase(std::next(it).base());
            s.noteNextDueLocked();
            return;
        }
    }
}

void ReplyBuffers::prune() {
    Store& s = store();
    const auto now = Clock::now();
    if (now.time_since_epoch().count() < s.nextDue.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(s.mutex);
    s.pruneLocked(now);
}

std::size_t ReplyBuffers::heldBytes() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.held;
}

}  // namespace devicelib
