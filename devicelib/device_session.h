#pragma once

// One open pedal session in this process: the connection to the virtual pedal, a reader thread
// that posts replies, pushes and firmware progress to the device's port, and a writer thread
// that sends queued frames. A session is either the one this process opened (it receives) or one
// it attached to with a handle that another process opened (it only sends).
//
// No call of the host waits on the pedal for more than a moment (kCallWait): a handshake that
// takes longer goes on by itself and is taken by a later call.
//
// Whether the pedal is there is decided by the session that opened it, and only there. After a
// quarter of a second without a word from the pedal it is asked (a keep-alive frame, which the
// pedal answers at once whatever delays its other answers); a pedal that leaves that question
// unanswered for kSilentFor, reading nothing of what was sent meanwhile, is taken for gone, as
// an unplugged one is: what waits for it is dropped, and the connection is hung up, so that the
// pedal carries out nothing more of it, nor of what other processes sent with the handle, when
// it runs again. The silence is counted from the question, so a pedal that stalls for less than
// kSilentFor is never given up, however long the link was quiet before; one that stalls for
// longer is given up at most kSilentFor and a quarter of a second after the stall began.
// A session attached from another process keeps no clock of its own: it ends only when the
// pedal ends it (its owner went, or the pedal refused the handle) or no pedal is there to connect
// to, so every process of the editor goes by the one verdict of the opening session.

#include "devicelib/device_api.h"
#include "wire/frame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace devicelib {

using namespace std::chrono_literals;

// The longest a call of the host waits for the pedal.
constexpr auto kCallWait = 30ms;
// A pedal that leaves the keep-alive question unanswered this long is taken for gone.
constexpr auto kSilentFor = 3000ms;
// The longest an attached session's close waits for the pedal to read what was sent. It keeps
// no clock of its own, so it waits past the opening session's verdict on a pedal that stalled
// before the close began, and past the second its process takes to act on that verdict, which
// ends this process first. A pedal that only stalls has run again by then.
constexpr auto kAttachedCloseWait = kSilentFor + 1500ms;

class DeviceSession {
public:
    struct Callbacks {
        ReceiveCallback receive = nullptr;
        StateCallback state = nullptr;
        SentCallback sent = nullptr;
    };

    // Opens a new session on the pedal's ports; nullptr when no pedal accepts it within
    // kCallWait. A handshake still under way then is kept, and a later open of the same ports
    // takes the session it made.
    static std::shared_ptr<DeviceSession> open(std::int32_t inPort, std::int32_t outPort,
                                               Callbacks callbacks);
    // Joins the session another process opened. The session is there at once and queues what
    // is sent; it ends (alive() false, the queue dropped) when the pedal refuses the token or
    // closes the connection, or when no pedal listens. A pedal that is slow to take or answer
    // the connection is waited for as long as the session lives. Waits kCallWait at most for
    // the pedal's answer.
    static std::shared_ptr<DeviceSession> attach(std::uint64_t token);

    // Sends what is queued, then closes the connection once the pedal has read it. The opening
    // session waits for that as long as it keeps the pedal: it gives up a pedal that is silent
    // by the rule above, and a hang-up then tells the pedal to carry out nothing more of it. An
    // attached session waits kAttachedCloseWait at most.
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    void* handle() const { return reinterpret_cast<void*>(token_); }
    bool alive() const { return alive_; }

    void registerPort(std::int64_t port);
    void setProgress(ProgressCallback progress);
    // The host's housekeeping tick: asks the pedal whether it is there when it has been quiet
    // for a moment (an opened session only).
    void keepAlive();

    // Queues one message; returns its id, or -1 when the session is gone.
    std::int32_t send(std::uint32_t address, std::int32_t type,
                      std::span<const std::uint8_t> payload);
    // Calls the sent callback for every message written since the last call.
    void deliverSentNotices();

    // 0 when the transfer started; non-zero when it could not.
    std::int32_t startFirmware(std::vector<std::uint8_t> image);
    void firmwareTick();

private:
    using Clock = std::chrono::steady_clock;

    DeviceSession(int fd, std::uint64_t token, Callbacks callbacks, bool owner);
    void start();
    bool attachLink();
    std::optional<std::pair<int, wire::Frame>> attachHandshake();
    void readerLoop();
    bool readAvailable(wire::FrameParser& parser);
    void askLocked();
    void wakeReader();
    // The session is closing and the time it leaves the pedal to read what was sent is over
    // (an attached session's; the opening session's ends with its verdict).
    bool pastCloseBy() const { return closing_ && Clock::now() >= closeBy_.load(); }
    void writerLoop();
    void endLocked(bool silent);
    bool handleFrame(const wire::Frame& frame);
    void postLocked(std::vector<std::int64_t> values, const std::uint8_t* buffer = nullptr);
    void postProgressLocked(std::int32_t kind, std::uint32_t current, std::uint32_t total);
    void queueLocked(wire::Kind kind, std::vector<std::uint8_t> body, std::int32_t id);
    void firmwareEndedLocked(std::int32_t kind);

    struct Outgoing {
        std::vector<std::uint8_t> frame;
        std::int32_t id;  // 0 for frames that are not messages
    };
    struct Firmware {
        std::vector<std::uint8_t> image;
        std::size_t sent = 0;
        std::optional<std::uint32_t> acknowledged;  // set once the pedal accepted the start
    };

    std::atomic<int> fd_;  // -1 while an attach connects
    const std::uint64_t token_;
    const Callbacks callbacks_;
    const bool owner_;  // opened here: this session alone judges whether the pedal is there
    int wakeFd_;        // an eventfd that wakes the reader from its wait (the close begins)
    std::atomic<bool> alive_{true};
    std::atomic<bool> closing_{false};
    std::atomic<Clock::time_point> closeBy_{Clock::time_point::max()};
    std::atomic<bool> linked_{false};  // the handshake is done
    std::atomic<Clock::time_point> lastHeard_{
        Clock::now()};  // the pedal last said or took something
    // Bytes handed to the socket, counted once written; with what the socket still holds
    // unread, it tells how much the pedal has taken.
    std::atomic<std::uint64_t> written_{0};
    // The keep-alive question left unanswered, or time_point::max(); set and cleared under the
    // lock, read without it.
    std::atomic<Clock::time_point> askedAt_{Clock::time_point::max()};

    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::deque<Outgoing> outgoing_;
    bool writing_ = false;  // the writer is handing a frame to the socket
    std::vector<std::int32_t> sentIds_;
    std::atomic<bool> sentWaiting_{false};  // sentIds_ holds ids; also read without the lock
    std::optional<std::int64_t> port_;
    std::vector<std::pair<std::vector<std::int64_t>, const std::uint8_t*>> unposted_;
    ProgressCallback progress_ = nullptr;
    std::optional<Firmware> firmware_;

    std::thread reader_;
    std::thread writer_;
};

}  // namespace devicelib
