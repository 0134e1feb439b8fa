#pragma once

// The virtual pedal's transport: the listening socket, the sessions of the editors that
// connected, the attached senders of other processes, the firmware mode with its transfer and
// the test controls of the transport. Everything a message means is Protocol's business.

#include "pedal/protocol/pedal_protocol.h"
#include "pedal/state_file.h"
#include "wire/frame.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pedal {

class Server {
public:
    static constexpr std::int32_t kInPort = 1;
    static constexpr std::int32_t kOutPort = 2;

    Server(Protocol& protocol, std::optional<StateFile> state);
    ~Server();

    // Takes over a listening descriptor and serves until `stopFd` becomes readable. False when
    // the memory it holds then did not reach its state file (the reason is already reported).
    bool run(int listenFd, int stopFd);

private:
    using Clock = std::chrono::steady_clock;
    enum class Role { Fresh, Owner, Attached };

    struct Connection {
        int fd = -1;
        Role role = Role::Fresh;
        std::uint64_t token = 0;  // the session this connection belongs to
        wire::FrameParser parser;
        std::vector<std::uint8_t> out;
        std::size_t outPos = 0;
        bool closeAfterFlush = false;
    };
    // An answer on its way to a session (held back while answers are delayed).
    struct Outgoing {
        Clock::time_point due;
        std::uint64_t token;
        Reply reply;
    };
    struct Transfer {
        int fd;
        std::uint32_t total;
        std::uint32_t received;
    };

    void accept();
    void readFrom(Connection& c);
    void writeTo(Connection& c);
    bool handleFrame(Connection& c, const wire::Frame& f);
    bool handleMessage(Connection& c, std::span<const std::uint8_t> body);
    bool handleFirmwareFrame(Connection& c, const wire::Frame& f);
    void handleControl(Connection& c, std::span<const std::uint8_t> body);
    void answerControls();
    void journal(std::string line);
    bool control(const std::string& name, const std::vector<std::string>& args,
                 std::string& message);

    void send(Connection& c, wire::Kind kind, std::span<const std::uint8_t> body);
    void answer(std::uint64_t token, std::vector<Reply> replies);
    void push(std::vector<Reply> replies);
    void flushDue();
    void dropSessions();
    void closeConnection(int fd);
    void saveState();
    void writeState();
    void writeStateNow();
    std::uint64_t newToken() const;
    Connection* ownerOf(std::uint64_t token);
    bool sessionLive(const Connection& c) const;

    Protocol& protocol_;
    std::optional<StateWriter> state_;
    // When the memory changed since its last snapshot: the time its next snapshot is due.
    std::optional<Clock::time_point> saveDue_;
    Clock::time_point lastSnapshot_{};
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::map<std::uint64_t, int> sessions_;  // token -> the connection that opened it
    std::deque<Outgoing> outgoing_;
    // The results of the controls carried out since the serving loop last looked: they go out
    // together, once the state file holds what they did.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> controlResults_;
    std::deque<std::string> journal_;        // what was received, for the "received" control
    std::map<std::uint32_t, int> dropNext_;  // address -> answers still to drop
    std::optional<Transfer> transfer_;
    // Test control: the next transfer fails once it has received at least this many bytes.
    std::optional<std::uint32_t> failFirmwareAt_;
    std::chrono::milliseconds delay_{0};
    bool unplugged_ = false;
    bool firmwareMode_ = false;
    int listenFd_ = -1;
};

}  // namespace pedal
