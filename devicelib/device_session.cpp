#include "devicelib/device_session.h"

#include "devicelib/host_bridge.h"
#include "devicelib/pedal_socket.h"
#include "devicelib/reply_buffers.h"
#include "wire/unix_socket.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/eventfd.h>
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
// After this long without a word from the pedal, it is asked whether it is still there. The
// question is asked during the host's housekeeping tick, which wakes its thread every 20 ms
// anyway; the reader asks itself only when no tick came for kTickGrace more (a host whose
// thread is held). The time between a stall and the question is the only slack of the verdict:
// a pedal stalled for longer than kSilentFor plus this is given up before it runs again.
constexpr auto kPingAfter = 250ms;
constexpr auto kTickGrace = 250ms;
// While the socket holds what the pedal has not read yet, the reader looks this often whether
// it takes some; otherwise it sleeps until the pedal says something or a question is due.
constexpr auto kTakenLookEvery = 250ms;
// An attach that finds the pedal's queue of waiting connections full tries again this often,
// and looks this often whether its session was closed meanwhile.
constexpr auto kAttachRetry = 100ms;
// A send that finds the socket full waits this long before it looks again whether to go on.
constexpr timeval kSendTimeout{0, 250000};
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

// Milliseconds for poll() until `until`, rounded up; -1 (no limit) for time_point::max().
int pollTimeout(Clock::time_point until) {
    if (until == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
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
    std::shared_ptr<DeviceSession> s(new DeviceSession(fd, token, callbacks, true));
    s->linked_ = true;
    s->start();
    return s;
}

std::shared_ptr<DeviceSession> DeviceSession::attach(std::uint64_t token) {
    std::shared_ptr<DeviceSession> s(new DeviceSession(-1, token, Callbacks{}, false));
    s->start();
    std::unique_lock lock(s->mutex_);
    s->wake_.wait_for(lock, kCallWait, [&] { return s->linked_ || !s->alive_; });
    return s;
}

DeviceSession::DeviceSession(int fd, std::uint64_t token, Callbacks callbacks, bool owner)
    : fd_(fd),
      token_(token),
      callbacks_(callbacks),
      owner_(owner),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void DeviceSession::wakeReader() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = write(wakeFd_, &one, sizeof one);
}

void DeviceSession::start() {
    // An attach connects on the writer thread, which starts the reader once it is linked.
    if (linked_) reader_ = std::thread([this] { readerLoop(); });
    writer_ = std::thread([this] { writerLoop(); });
}

// The attach's connection and its answer. A pedal that takes connections or answers late (its
// queue of waiting connections full, or a stall) is waited for until the session closes: whether
// it is gone is the opening session's verdict, which closes this one's window. Nothing when no
// pedal listens, it refuses the handle or closes the connection, or the session closed first.
std::optional<std::pair<int, wire::Frame>> DeviceSession::attachHandshake() {
    int fd = -1;
    for (;;) {
        int code = 0;
        fd = connectToPedal(&code);
        if (fd >= 0) break;
        if (code != EAGAIN || pastCloseBy()) return std::nullopt;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kAttachRetry);
    }
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
    const auto body = wire::BodyWriter().u64(token_).take();
    if (!wire::writeFrame(fd, wire::Kind::Attach, body)) {
        close(fd);
        return std::nullopt;
    }
    const int sliceMs = static_cast<int>(kAttachRetry.count());
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, sliceMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            // The answer is a few bytes, sent at once: what has begun to arrive is whole soon.
            auto answer = wire::readFrame(fd, sliceMs * 10);
            if (!answer) break;
            pedalAnswered();
            return std::make_pair(fd, std::move(*answer));
        }
        if (pastCloseBy()) break;
    }
    close(fd);
    return std::nullopt;
}

// The attach's handshake, on the writer thread; false when it did not link.
bool DeviceSession::attachLink() {
    auto answer = attachHandshake();
    std::lock_guard lock(mutex_);
    if (!answer || answer->second.kind != wire::Kind::Attached) {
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
        if (!owner_) closeBy_ = Clock::now() + kAttachedCloseWait;
        closing_ = true;
        wake_.notify_all();
    }
    wakeReader();
    // The writer sends what is queued and closes the sending side; the reader then sees the
    // pedal close its end (it has read everything), or gives the pedal up (the opening session)
    // or gives up at closeBy_ (an attached one).
    if (writer_.joinable()) writer_.join();
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    if (wakeFd_ >= 0) close(wakeFd_);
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
    Firmware started;
    started.image = std::move(image);
    firmware_ = std::move(started);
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
        writing_ = true;
        lock.unlock();
        // A busy pedal may leave the socket full for a while. The write waits on while the
        // session is open (the opening session ends it when the pedal stays silent) and a
        // disconnect leaves it time to finish: a pedal that is gone fails it at once.
        bool waited = false;
        const bool written = wire::writeAll(fd_, o.frame, [&] {
            waited = true;
            return alive_ && !pastCloseBy();
        });
        if (written) {
            written_ += o.frame.size();
            // A write that found the socket full went through: the pedal read to make room.
            if (waited) lastHeard_ = Clock::now();
        }
        lock.lock();
        writing_ = false;
        if (!written) {
            shutdown(fd_, SHUT_RDWR);  // the reader notices and reports the end
            return;
        }
    }
}

// Asks the pedal whether it is there, ahead of anything still queued so that the answer does
// not wait behind a long queue. Written here when the writer is idle, which spares it a wake; a
// frame the socket did not take whole goes first in the queue.
void DeviceSession::askLocked() {
    auto frame = wire::encodeFrame(wire::Kind::Ping, {});
    std::size_t done = 0;
    if (!writing_ && outgoing_.empty()) {
        const ssize_t n = ::send(fd_, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done = static_cast<std::size_t>(n);
            written_ += done;
        }
    }
    askedAt_ = Clock::now();
    if (done == frame.size()) return;
    frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(done));
    outgoing_.push_front(Outgoing{std::move(frame), 0});
    wake_.notify_all();
}

void DeviceSession::keepAlive() {
    if (!owner_ || !alive_ || closing_ || askedAt_.load() != Clock::time_point::max() ||
        Clock::now() - lastHeard_.load() < kPingAfter)
        return;
    std::lock_guard lock(mutex_);
    if (alive_ && !closing_ && askedAt_.load() == Clock::time_point::max()) askLocked();
}

// Watches the connection for the pedal's frames and its end. The opening session also keeps the
// verdict on the pedal: it is given up when it leaves a question unanswered for kSilentFor with
// nothing taken of what was sent since. A sign of life (anything read from the pedal, bytes it
// took) restarts the count: a pedal reading a long queue slowly is there. The verdict is kept
// while the session closes too, so that a close waits for a pedal that only stalls.
void DeviceSession::readerLoop() {
    wire::FrameParser parser;
    lastHeard_ = Clock::now();
    std::int64_t taken = 0;  // what the pedal had taken when last looked at, as counted below
    bool silent = false;
    constexpr auto none = Clock::time_point::max();
    for (;;) {
        const auto heard = lastHeard_.load();
        const auto asked = askedAt_.load();
        // The count of a question starts at the later of the question and the last sign of life.
        auto until = none;
        if (closing_) {
            until = closeBy_.load();
        } else if (wakeFd_ < 0) {
            // Without its waking descriptor the reader looks now and then whether a close began.
            until = Clock::now() + kTakenLookEvery;
        }
        if (owner_) {
            until = std::min(until, asked != none ? std::max(asked, heard) + kSilentFor
                                    : closing_    ? heard + kPingAfter + kSilentFor
                                                  : heard + kPingAfter + kTickGrace);
            int inSocket = 0;
            if (ioctl(fd_, SIOCOUTQ, &inSocket) == 0 && inSocket > 0)
                until = std::min(until, Clock::now() + kTakenLookEvery);
        }
        pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = poll(p, 2, pollTimeout(until));
        if (ready < 0 && errno != EINTR) break;
        if (p[1].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = read(wakeFd_, &count, sizeof count);
        }
        const auto now = Clock::now();
        if (pastCloseBy()) break;
        if (p[0].revents) {
            if (!readAvailable(parser)) break;
            lastHeard_ = now;
        }
        if (!owner_) continue;
        // What the pedal took of what was sent since the last look: bytes written less what the
        // socket still holds. The socket counts its buffers' own size with their bytes, so a
        // write lowers the figure and only a read by the pedal raises it. Read in this order, a
        // write between the two reads is never counted as taken.
        const auto sent = static_cast<std::int64_t>(written_.load());
        int inSocket = 0;
        if (ioctl(fd_, SIOCOUTQ, &inSocket) == 0) {
            const std::int64_t nowTaken = sent - inSocket;
            if (nowTaken > taken) lastHeard_ = now;
            taken = nowTaken;
        }
        const auto last = lastHeard_.load();
        const auto question = askedAt_.load();
        if (question != none) {
            if (now - std::max(question, last) >= kSilentFor) {
                silent = true;
                break;
            }
        } else if (closing_) {
            // Nothing more is asked once closing (the sending side is shut as soon as the queue
            // is written): the pedal is given up as if asked when the question would have been.
            if (now - last >= kPingAfter + kSilentFor) {
                silent = true;
                break;
            }
        } else if (now - last >= kPingAfter + kTickGrace) {
            std::lock_guard lock(mutex_);
            if (askedAt_.load() == none) askLocked();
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
            askedAt_ = Clock::time_point::max();  // under the lock: after the question was noted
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
