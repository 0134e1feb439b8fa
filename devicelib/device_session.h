#pragma once

// One open pedal session in this process: the connection to the virtual pedal, a reader thread
// that posts replies, pushes and firmware progress to the device's port, and a writer thread
// that sends queued frames. A session is either the one this process opened (it receives) or one
// it attached to with a handle that another process opened (it only sends).

#include "devicelib/device_api.h"
#include "wire/frame.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devicelib {

class DeviceSession {
public:
    struct Callbacks {
        ReceiveCallback receive = nullptr;
        StateCallback state = nullptr;
        SentCallback sent = nullptr;
    };

    // Opens a new session on the pedal's ports; nullptr when no pedal accepts it.
    static std::shared_ptr<DeviceSession> open(std::int32_t inPort, std::int32_t outPort,
                                               Callbacks callbacks);
    // Joins the session another process opened; nullptr when the pedal knows no such token.
    static std::shared_ptr<DeviceSession> attach(std::uint64_t token);

    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    void* handle() const { return reinterpret_cast<void*>(token_); }
    bool alive() const { return alive_; }

    void registerPort(std::int64_t port);
    void setProgress(ProgressCallback progress);

    // Queues one message; returns its id, or -1 when the session is gone.
    std::int32_t send(std::uint32_t address, std::int32_t type,
                      std::span<const std::uint8_t> payload);
    // Calls the sent callback for every message written since the last call.
    void deliverSentNotices();

    // 0 when the transfer started; non-zero when it could not.
    std::int32_t startFirmware(std::vector<std::uint8_t> image);
    void firmwareTick();

private:
    DeviceSession(int fd, std::uint64_t token, Callbacks callbacks);
    void start();
    void readerLoop();
    void writerLoop();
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

    const int fd_;
    const std::uint64_t token_;
    const Callbacks callbacks_;
    std::atomic<bool> alive_{true};
    std::atomic<bool> closing_{false};

    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::deque<Outgoing> outgoing_;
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
