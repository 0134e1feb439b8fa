#include "devicelib/device_session.h"

#include "devicelib/host_bridge.h"
#include "devicelib/pedal_socket.h"
#include "devicelib/reply_buffers.h"
#include "wire/unix_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace devicelib {
namespace {

constexpr int kHandshakeTimeoutMs = 2000;
constexpr std::size_t kFirmwareChunk = 64 * 1024;
// Posts made before the host registered the port wait here, at most this many.
constexpr std::size_t kMaxUnposted = 1024;

std::atomic<std::int32_t> nextId{1};

std::int32_t newId() {
    std::int32_t id = nextId.fetch_add(1);
    if (id <= 0) {  // after two thousand million messages: start again at 1
        nextId = 2;
        id = 1;
    }
    return id;
}

std::int64_t address(const void* p) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)); }

// Connects and performs one handshake frame; returns the connected descriptor and the answer.
std::optional<std::pair<int, wire::Frame>> handshake(wire::Kind kind,
                                                     std::span<const std::uint8_t> body) {
    const int fd = connectToPedal();
    if (fd < 0) return std::nullopt;
    // A pedal that stops reading must not block a handshake or a disconnect for long.
    const timeval sendTimeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    std::optional<wire::Frame> answer;
    if (wire::writeFrame(fd, kind, body)) answer = wire::readFrame(fd, kHandshakeTimeoutMs);
    if (!answer) {
        close(fd);
        return std::nullopt;
    }
    return std::make_pair(fd, std::move(*answer));
}

}  // namespace

std::shared_ptr<DeviceSession> DeviceSession::open(std::int32_t inPort, std::int32_t outPort,
                                                   Callbacks callbacks) {
    auto answer = handshake(wire::Kind::Open, wire::BodyWriter().i32(inPort).i32(outPort).take());
    if (!answer) return nullptr;
    auto& [fd, frame] = *answer;
    std::uint64_t token = 0;
    if (frame.kind != wire::Kind::Opened || !wire::BodyReader(frame.body).u64(token) ||
        token == 0) {
        close(fd);
        return nullptr;
    }
    std::shared_ptr<DeviceSession> s(new DeviceSession(fd, token, callbacks));
    s->start();
    return s;
}

std::shared_ptr<DeviceSession> DeviceSession::attach(std::uint64_t token) {
    auto answer = handshake(wire::Kind::Attach, wire::BodyWriter().u64(token).take());
    if (!answer) return nullptr;
    auto& [fd, frame] = *answer;
    if (frame.kind != wire::Kind::Attached) {
        close(fd);
        return nullptr;
    }
    std::shared_ptr<DeviceSession> s(new DeviceSession(fd, token, Callbacks{}));
    s->start();
    return s;
}

DeviceSession::DeviceSession(int fd, std::uint64_t token, Callbacks callbacks)
    : fd_(fd), token_(token), callbacks_(callbacks) {}

void DeviceSession::start() {
    reader_ = std::thread([this] { readerLoop(); });
    writer_ = std::thread([this] { writerLoop(); });
}

// Messages queued before the disconnect are still written, then the connection closes.
DeviceSession::~DeviceSession() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        wake_.notify_all();
    }
    if (writer_.joinable()) writer_.join();
    shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    close(fd_);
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
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || !alive_ || !outgoing_.empty(); });
        if (!alive_ || outgoing_.empty()) return;
        Outgoing o = std::move(outgoing_.front());
        outgoing_.pop_front();
        // Counted as sent when handed to the socket, so that its notice is ready before any
        // answer to it can arrive. A failed write ends the session, which the check reports.
        if (o.id != 0) {
            sentIds_.push_back(o.id);
            sentWaiting_.store(true, std::memory_order_release);
        }
        lock.unlock();
        // A busy pedal may leave the socket full for longer than the send time-out. It still
        // holds its end, so the write waits on while the session is open: a pedal that is gone
        // fails it at once, and a disconnect ends the wait at the next time-out.
        const bool written = wire::writeAll(fd_, o.frame, [this] { return alive_ && !closing_; });
        lock.lock();
        if (!written) {
            shutdown(fd_, SHUT_RDWR);  // the reader notices and reports the end
            return;
        }
    }
}

void DeviceSession::readerLoop() {
    for (;;) {
        const auto frame = wire::readFrame(fd_, -1);
        if (!frame || !handleFrame(*frame)) break;
    }
    // End of stream, a broken connection or a frame that makes no sense: the session is over.
    shutdown(fd_, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    alive_ = false;
    wake_.notify_all();
    if (closing_) return;
    firmwareEndedLocked(kProgressFailed);
    if (callbacks_.state)
        postLocked({kPostState, address(reinterpret_cast<const void*>(callbacks_.state)),
                    address(handle()), kStateGone});
}

bool DeviceSession::handleFrame(const wire::Frame& frame) {
    wire::BodyReader in(frame.body);
    std::lock_guard lock(mutex_);
    switch (frame.kind) {
    case wire::Kind::Reply: {
        std::uint32_t replyAddress = 0;
        if (!in.u32(replyAddress)) return false;
        if (!callbacks_.receive) return true;  // replies never go to an attached sender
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
