#include "devicelib/device_session.h"

#include "devicelib/host_bridge.h"
#include "devicelib/pedal_socket.h"
#include "devicelib/reply_buffers.h"
#include "wire/unix_socket.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

namespace devicelib {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFirmwareChunk = 64 * 1024;
// Posts made before the host registered the port wait here, at most this many.
constexpr std::size_t kMaxUnposted = 1024;
// After a second without a word from the pedal, it is asked whether it is still there.
constexpr auto kPingAfter = 1000ms;
// How often the reader looks at the time while nothing arrives.
constexpr int kReaderPollMs = 250;
// A send that finds the socket full waits this long before it looks again whether to go on.
constexpr timeval kSendTimeout{0, 250000};
// A disconnect lets the pedal read what was sent for at most this long...
constexpr auto kCloseWait = 1000ms;
// ...unless it has been silent this long already (a pedal that is there answers the keep-alive
// frame within a second).
constexpr auto kSilentAtClose = 2000ms;
// A handshake that ended after its open gave up is kept this long for the next open.
constexpr auto kKeptFor = 5s;

std::atomic<std::int32_t> nextId{1};

std::int32_t newId() {
    std::int32_t id = nextId.fetch_add(1);
    if (id <= 0) {  // after two thousand million messages: start again at 1
        nextId = 2;
        id = 1;
    }
    return id;
}

std::int64_t address(const void* p) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p));
}

// Connects and performs one handshake frame; the connected descriptor and the answer, or
// nothing when no pedal listens, it refuses the frame or leaves it unanswered for kSilentFor.
std::optional<std::pair<int, wire::Frame>> handshake(wire::Kind kind,
                                                     std::span<const std::uint8_t> body) {
    const int fd = connectToPedal();
    if (fd < 0) return std::nullopt;
    // A pedal that stops reading must not hold a handshake, a send or a disconnect for long.
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
    const auto began = Clock::now();
    const auto silentMs =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kSilentFor).count());
    std::optional<wire::Frame> answer;
    if (wire::writeFrame(fd, kind, body)) answer = wire::readFrame(fd, silentMs);
    if (!answer) {
        if (Clock::now() - began >= kSilentFor) reportSilentPedal();
        close(fd);
        return std::nullopt;
    }
    pedalAnswered();
    return std::make_pair(fd, std::move(*answer));
}

// An open's handshake, on a thread of its own so that its caller waits only kCallWait.
struct Opening {
    std::int32_t inPort = 0;
    std::int32_t outPort = 0;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // nobody will take the result: the thread closes it
    Clock::time_point doneAt;
    std::optional<std::pair<int, wire::Frame>> result;

    // Drops the result, now or when the handshake ends.
    void abandon() {
        std::lock_guard lock(mutex);
        abandoned = true;
        if (done && result) close(result->first);
        result.reset();
    }
};

std::shared_ptr<Opening> startOpening(std::int32_t inPort, std::int32_t outPort) {
    auto opening = std::make_shared<Opening>();
    opening->inPort = inPort;
    opening->outPort = outPort;
    std::thread([opening] {
        auto result = handshake(
            wire::Kind::Open, wire::BodyWriter().i32(opening->inPort).i32(opening->outPort).take());
        std::lock_guard lock(opening->mutex);
        opening->done = true;
        opening->doneAt = Clock::now();
        if (opening->abandoned && result)
            close(result->first);
        else
            opening->result = std::move(result);
        opening->finished.notify_all();
    }).detach();
    return opening;
}

// The open under way or ended, for the next open to take. Only the host's thread opens.
std::mutex openingMutex;
std::shared_ptr<Opening> pendingOpening;  // its thread holds its own reference

// The result of an open's handshake for these ports when it is ready within kCallWait.
std::optional<std::pair<int, wire::Frame>> takeOpening(std::int32_t inPort, std::int32_t outPort) {
    std::lock_guard guard(openingMutex);
    if (const auto earlier = pendingOpening) {
        bool usable = earlier->inPort == inPort && earlier->outPort == outPort;
        {
            std::lock_guard lock(earlier->mutex);
            if (earlier->done && (!earlier->result || Clock::now() - earlier->doneAt > kKeptFor))
                usable = false;
        }
        if (!usable) {
            earlier->abandon();
            pendingOpening.reset();
        }
    }
    if (!pendingOpening) pendingOpening = startOpening(inPort, outPort);
    const auto opening = pendingOpening;
    std::unique_lock lock(opening->mutex);
    if (!opening->finished.wait_for(lock, kCallWait, [&] { return opening->done; }))
        return std::nullopt;  // kept: the next open takes it
    std::optional<std::pair<int, wire::Frame>> result;
    result.swap(opening->result);
    lock.unlock();
    pendingOpening.reset();
    return result;
}

}  // namespace

std::shared_ptr<DeviceSession> DeviceSession::open(std::int32_t inPort, std::int32_t outPort,
                                                   Callbacks callbacks) {
    auto answer = takeOpening(inPort, outPort);
    if (!answer) return nullptr;
    auto& [fd, frame] = *answer;
    std::uint64_t token = 0;
    if (frame.kind != wire::Kind::Opened || !wire::BodyReader(frame.body).u64(token) ||
        token == 0) {
        close(fd);
        return nullptr;
    }
    std::shared_ptr<DeviceSession> s(new DeviceSession(fd, token, callbacks));
    s->linked_ = true;
    s->start();
    return s;
}

std::shared_ptr<DeviceSession> DeviceSession::attach(std::uint64_t token) {
    std::shared_ptr<DeviceSession> s(new DeviceSession(-1, token, Callbacks{}));
    s->start();
    std::unique_lock lock(s->mutex_);
    s->wake_.wait_for(lock, kCallWait, [&] { return s->linked_ || !s->alive_; });
    return s;
}

DeviceSession::DeviceSession(int fd, std::uint64_t token, Callbacks callbacks)
    : fd_(fd), token_(token), callbacks_(callbacks) {}

void DeviceSession::start() {
    // An attach connects on the writer thread, which starts the reader once it is linked.
    if (linked_) reader_ = std::thread([this] { readerLoop(); });
    writer_ = std::thread([this] { writerLoop(); });
}

// The attach's handshake, on the writer thread; false when the pedal refused or did not answer.
bool DeviceSession::attachLink() {
    auto answer = handshake(wire::Kind::Attach, wire::BodyWriter().u64(token_).take());
    std::lock_guard lock(mutex_);
    if (!answer || answer->second.kind != wire::Kind::Attached || closing_) {
        if (answer) close(answer->first);
        alive_ = false;
        outgoing_.clear();
        wake_.notify_all();
        return false;
    }
    fd_ = answer->first;
    linked_ = true;
    reader_ = std::thread([this] { readerLoop(); });
    wake_.notify_all();
    return true;
}

DeviceSession::~DeviceSession() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        closeBy_ = Clock::now() + kCloseWait;
        // A pedal that has said and taken nothing for a while is not waited for: what is queued
        // goes, and hanging up tells the pedal to carry out nothing it still holds of it, as when
        // the silence runs out (a settings window closed because the pedal was taken for gone).
        if (linked_ && alive_ && Clock::now() - lastHeard_.load() >= kSilentAtClose) {
            alive_ = false;
            outgoing_.clear();
            shutdown(fd_, SHUT_RDWR);
        }
        wake_.notify_all();
    }
    // The writer sends what is queued and closes the sending side; the reader then sees the
    // pedal close its end (it has read everything) or gives up at closeBy_.
    if (writer_.joinable()) writer_.join();
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    std::lock_guard lock(mutex_);
    for (auto& [values, buffer] : unposted_)
        if (buffer) ReplyBuffers::release(buffer);
}

void DeviceSession::registerPort(std::int64_t port) {
    std::lock_guard lock(mutex_);
    port_ = port;
    auto waiting = std::move(unposted_);
    unposted_.clear();
    for (auto& [values, buffer] : waiting) postLocked(std::move(values), buffer);
}

void DeviceSession::setProgress(ProgressCallback progress) {
    std::lock_guard lock(mutex_);
    progress_ = progress;
}

std::int32_t DeviceSession::send(std::uint32_t address, std::int32_t type,
                                 std::span<const std::uint8_t> payload) {
    if (!alive_) return -1;
    const std::int32_t id = newId();
    auto body = wire::BodyWriter().u32(address).i32(type).bytes(payload).take();
    std::lock_guard lock(mutex_);
    queueLocked(wire::Kind::Message, std::move(body), id);
    return id;
}

void DeviceSession::deliverSentNotices() {
    if (!sentWaiting_.load(std::memory_order_acquire)) return;  // the usual tick: nothing sent
    std::vector<std::int32_t> ids;
    {
        std::lock_guard lock(mutex_);
        ids.swap(sentIds_);
        sentWaiting_.store(false, std::memory_order_relaxed);
    }
    // A session attached from another process has no sent callback: its notices are dropped.
    if (!callbacks_.sent) return;
    for (const auto id : ids) callbacks_.sent(handle(), id, 0, 0);
}

std::int32_t DeviceSession::startFirmware(std::vector<std::uint8_t> image) {
    if (!alive_) return 1;
    if (image.empty() || image.size() > std::numeric_limits<std::uint32_t>::max()) return 2;
    std::lock_guard lock(mutex_);
    if (firmware_) return 3;
    const auto total = static_cast<std::uint32_t>(image.size());
    firmware_.emplace();
    firmware_->image = std::move(image);
    queueLocked(wire::Kind::FwBegin, wire::BodyWriter().u32(total).take(), 0);
    return 0;
}

// One chunk per tick, once the pedal has taken the previous one.
void DeviceSession::firmwareTick() {
    std::lock_guard lock(mutex_);
    if (!firmware_ || !firmware_->acknowledged || *firmware_->acknowledged != firmware_->sent ||
        firmware_->sent >= firmware_->image.size())
        return;
    const std::size_t n = std::min(kFirmwareChunk, firmware_->image.size() - firmware_->sent);
    auto body = wire::BodyWriter()
                    .u32(static_cast<std::uint32_t>(firmware_->sent))
                    .bytes(std::span(firmware_->image).subspan(firmware_->sent, n))
                    .take();
    firmware_->sent += n;
    queueLocked(wire::Kind::FwChunk, std::move(body), 0);
}

void DeviceSession::queueLocked(wire::Kind kind, std::vector<std::uint8_t> body, std::int32_t id) {
    outgoing_.push_back(Outgoing{wire::encodeFrame(kind, body), id});
    wake_.notify_all();
}

void DeviceSession::writerLoop() {
    if (!linked_ && !attachLink()) return;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || !alive_ || !outgoing_.empty(); });
        if (!alive_) return;
        if (outgoing_.empty()) {
            // Closing with everything written: the pedal reads it to the end, then closes its
            // end, which the reader waits for.
            shutdown(fd_, SHUT_WR);
            return;
        }
        Outgoing o = std::move(outgoing_.front());
        outgoing_.pop_front();
        // Counted as sent when handed to the socket, so that its notice is ready before any
        // answer to it can arrive. A failed write ends the session, which the check reports.
        if (o.id != 0) {
            sentIds_.push_back(o.id);
            sentWaiting_.store(true, std::memory_order_release);
        }
        lock.unlock();
        // A busy pedal may leave the socket full for a while. The write waits on while the
        // session is open (the reader ends it when the pedal stays silent) and a disconnect
        // leaves it time to finish: a pedal that is gone fails it at once.
        bool waited = false;
        const bool written = wire::writeAll(fd_, o.frame, [&] {
            waited = true;
            return alive_ && (!closing_ || Clock::now() < closeBy_.load());
        });
        // A write that found the socket full went through: the pedal read to make room.
        if (written && waited) lastHeard_ = Clock::now();
        lock.lock();
        if (!written) {
            shutdown(fd_, SHUT_RDWR);  // the reader notices and reports the end
            return;
        }
    }
}

void DeviceSession::readerLoop() {
    wire::FrameParser parser;
    lastHeard_ = Clock::now();
    int unread = 0;  // bytes sent that the pedal has not read yet, when last looked at
    auto asked = Clock::time_point::min();  // the keep-alive frame last queued
    bool silent = false;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, kReaderPollMs);
        if (ready < 0 && errno != EINTR) break;
        const auto now = Clock::now();
        if (closing_ && now >= closeBy_.load()) break;
        if (ready > 0) {
            if (!readAvailable(parser)) break;
            lastHeard_ = now;
            continue;
        }
        if (closing_) continue;
        // A pedal that reads what is sent is there, even when it has nothing to say.
        int nowUnread = 0;
        if (ioctl(fd_, SIOCOUTQ, &nowUnread) == 0) {
            if (nowUnread < unread) lastHeard_ = now;
            unread = nowUnread;
        }
        const auto heard = lastHeard_.load();
        if (now - heard >= kSilentFor) {
            silent = true;
            break;
        }
        // Asked once a silence, ahead of anything still queued, so that the answer does not
        // wait behind a long queue.
        if (now - heard >= kPingAfter && asked < heard) {
            std::lock_guard lock(mutex_);
            outgoing_.push_front(Outgoing{wire::encodeFrame(wire::Kind::Ping, {}), 0});
            wake_.notify_all();
            asked = now;
        }
    }
    // End of stream, a broken connection, a frame that makes no sense or a pedal that went
    // silent: the session is over. Hanging up tells the pedal to carry out nothing it still
    // holds of this connection.
    shutdown(fd_, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    endLocked(silent);
}

// Reads what has arrived and handles its frames; false when the session is over.
bool DeviceSession::readAvailable(wire::FrameParser& parser) {
    std::uint8_t buffer[16384];
    ssize_t n = 0;
    do {
        n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    parser.feed(std::span(buffer, static_cast<std::size_t>(n)));
    while (auto frame = parser.next())
        if (!handleFrame(*frame)) return false;
    return !parser.failed();
}

void DeviceSession::endLocked(bool silent) {
    alive_ = false;
    outgoing_.clear();  // nothing more goes to this pedal
    wake_.notify_all();
    if (closing_) return;
    if (silent) reportSilentPedal();
    firmwareEndedLocked(kProgressFailed);
    if (callbacks_.state)
        postLocked({kPostState, address(reinterpret_cast<const void*>(callbacks_.state)),
                    address(handle()), kStateGone});
}

bool DeviceSession::handleFrame(const wire::Frame& frame) {
    wire::BodyReader in(frame.body);
    std::lock_guard lock(mutex_);
    switch (frame.kind) {
        case wire::Kind::Pong:
            return true;
        case wire::Kind::Reply: {
            std::uint32_t replyAddress = 0;
            if (!in.u32(replyAddress)) return false;
            // Replies never go to an attached sender, nor to a host that disconnected the device.
            if (!callbacks_.receive || closing_) return true;
            const auto payload = in.rest();
            const std::uint8_t* buffer = ReplyBuffers::keep(payload);
            postLocked({kPostReceive, address(reinterpret_cast<const void*>(callbacks_.receive)),
                        address(handle()), replyAddress, address(buffer),
                        static_cast<std::int64_t>(payload.size()), 0},
                       buffer);
            return true;
        }
        case wire::Kind::FwProgress: {
            std::uint32_t received = 0, total = 0;
            if (!in.u32(received) || !in.u32(total)) return false;
            if (firmware_) {
                firmware_->acknowledged = received;
                postProgressLocked(kProgressRunning, received, total);
            }
            return true;
        }
        case wire::Kind::FwResult: {
            std::uint8_t ok = 0;
            if (!in.u8(ok)) return false;
            firmwareEndedLocked(ok ? kProgressDone : kProgressFailed);
            return true;
        }
        default:
            return false;
    }
}

void DeviceSession::firmwareEndedLocked(std::int32_t kind) {
    if (!firmware_) return;
    const std::uint32_t current = firmware_->acknowledged.value_or(0);
    const auto total = static_cast<std::uint32_t>(firmware_->image.size());
    firmware_.reset();
    postProgressLocked(kind, current, total);
}

void DeviceSession::postProgressLocked(std::int32_t kind, std::uint32_t current,
                                       std::uint32_t total) {
    if (!progress_) return;
    postLocked({kPostProgress, address(reinterpret_cast<const void*>(progress_)), address(handle()),
                kind, current, total, 0});
}

void DeviceSession::postLocked(std::vector<std::int64_t> values, const std::uint8_t* buffer) {
    if (!port_) {
        if (unposted_.size() >= kMaxUnposted) {
            if (unposted_.front().second) ReplyBuffers::release(unposted_.front().second);
            unposted_.erase(unposted_.begin());
        }
        unposted_.emplace_back(std::move(values), buffer);
        return;
    }
    if (!postToHost(*port_, values) && buffer) ReplyBuffers::release(buffer);
}

}  // namespace devicelib
