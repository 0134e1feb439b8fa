#include "pedal/server.h"

#include "wire/unix_socket.h"

#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace pedal {
namespace {

constexpr std::size_t kJournalBytes = 32;
constexpr std::size_t kJournalLines = 1000;

constexpr std::uint32_t kProbe = 0x12000000;
// A peer that reads nothing while answers pile up is cut off rather than eating memory.
constexpr std::size_t kMaxPendingOut = 64u << 20;
constexpr std::uint32_t kMaxFirmware = 256u << 20;
// The memory is written at most this often while changes keep coming (a knob drag sends one
// every 20 ms); a change after a quiet spell is written at once.
constexpr std::chrono::milliseconds kSaveInterval{250};

void logLine(const std::string& text) { std::fprintf(stderr, "velmora-pedal: %s\n", text.c_str()); }

// Whether the peer of `fd` has hung up (closed or shut both ways), as it stands now.
bool hungUp(int fd) {
    pollfd p{fd, 0, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
}

std::vector<std::uint8_t> resultBody(bool ok, const std::string& message) {
    return wire::BodyWriter().u8(ok ? 1 : 0).text(message).take();
}

bool parseNumber(const std::string& text, unsigned long long& value) {
    int base = 10;
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return false;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// One received message as the "received" control reports it: type, address and the first
// bytes of the payload, in hexadecimal.
std::string journalLine(std::uint32_t address, std::int32_t type, std::span<const std::uint8_t> payload) {
    static const char* digits = "0123456789abcdef";
    char head[32];
    std::snprintf(head, sizeof head, "%d %08x", type, address);
    std::string line = head;
    if (!payload.empty()) line += ' ';
    for (std::size_t i = 0; i < payload.size() && i < kJournalBytes; ++i) {
        line += digits[payload[i] >> 4];
        line += digits[payload[i] & 0xF];
    }
    return line;
}

}  // namespace

Server::Server(Protocol& protocol, std::optional<StateFile> state) : protocol_(protocol) {
    if (state) state_.emplace(std::move(*state), logLine);
}

Server::~Server() {
    for (auto& [fd, c] : connections_) close(fd);
}

bool Server::run(int listenFd, int stopFd) {
    listenFd_ = listenFd;
    for (;;) {
        std::vector<pollfd> fds{{stopFd, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (auto& [fd, c] : connections_) {
            short events = c->closeAfterFlush ? 0 : POLLIN;
            if (c->outPos < c->out.size()) events |= POLLOUT;
            fds.push_back({fd, events, 0});
        }
        int timeout = -1;
        if (!outgoing_.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(outgoing_.front().due -
                                                                           Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
        }
        if (saveDue_) {
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(*saveDue_ - Clock::now());
            const int untilSave = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
            timeout = timeout < 0 ? untilSave : std::min(timeout, untilSave);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            logLine("poll failed, stopping");
            break;
        }
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) accept();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            const auto it = connections_.find(fds[i].fd);
            if (it == connections_.end() || fds[i].revents == 0) continue;
            Connection& c = *it->second;
            if (fds[i].revents & (POLLHUP | POLLERR)) {
                closeConnection(c.fd);
                continue;
            }
            if (fds[i].revents & POLLOUT) writeTo(c);
            if (fds[i].revents & POLLIN) readFrom(c);
        }
        answerControls();
        flushDue();
        if (saveDue_ && *saveDue_ <= Clock::now()) writeState();
        for (auto it = connections_.begin(); it != connections_.end();) {
            Connection& c = *it->second;
            if (c.fd < 0 || (c.closeAfterFlush && c.outPos >= c.out.size())) {
                close(it->first);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    writeStateNow();
    return !state_ || !state_->failure();
}

void Server::accept() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!wire::peerIsSameUser(fd)) {
            logLine("refused a connection from another user");
            close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        connections_[fd] = std::move(c);
    }
}

void Server::readFrom(Connection& c) {
    std::uint8_t buffer[65536];
    for (;;) {
        // A peer that hung up without closing its sending side first gave up on the pedal (it
        // took it for gone, or it ended): nothing it left unread is carried out, nor anything
        // sent with the handle of a session whose owner did so. Looked at before every read, not
        // as the last poll saw it: a pedal suspended after its poll returned, or in the middle
        // of a long read, would otherwise go by a result older than the hang-up and carry out
        // what arrived while it stood still.
        if (hungUp(c.fd)) {
            closeConnection(c.fd);
            return;
        }
        if (c.role == Role::Attached) {
            const auto owner = sessions_.find(c.token);
            if (owner != sessions_.end() && hungUp(owner->second)) closeConnection(owner->second);
        }
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            if (c.parser.partial()) logLine("a peer went away in the middle of a frame");
            closeConnection(c.fd);
            return;
        }
        c.parser.feed(std::span(buffer, static_cast<std::size_t>(n)));
        while (c.fd >= 0 && !c.closeAfterFlush) {
            auto frame = c.parser.next();
            if (!frame) break;
            if (!handleFrame(c, *frame)) {
                logLine("closing a connection that sent a malformed frame");
                closeConnection(c.fd);
                return;
            }
        }
        if (c.parser.failed()) {
            logLine("closing a connection that sent a bad frame header");
            closeConnection(c.fd);
            return;
        }
        if (c.fd < 0 || c.closeAfterFlush) return;
    }
}

void Server::writeTo(Connection& c) {
    while (c.fd >= 0 && c.outPos < c.out.size()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            closeConnection(c.fd);
            return;
        }
        c.outPos += static_cast<std::size_t>(n);
    }
    c.out.clear();
    c.outPos = 0;
}

void Server::send(Connection& c, wire::Kind kind, std::span<const std::uint8_t> body) {
    if (c.fd < 0) return;
    const auto frame = wire::encodeFrame(kind, body);
    if (c.out.size() - c.outPos + frame.size() > kMaxPendingOut) {
        logLine("closing a connection that reads nothing");
        closeConnection(c.fd);
        return;
    }
    c.out.insert(c.out.end(), frame.begin(), frame.end());
    writeTo(c);
}

bool Server::handleFrame(Connection& c, const wire::Frame& f) {
    using wire::Kind;
    wire::BodyReader in(f.body);
    switch (f.kind) {
    case Kind::InfoRequest: {
        const auto body = wire::BodyWriter()
                              .u8(unplugged_ ? 0 : 1)
                              .u8(firmwareMode_ ? 1 : 0)
                              .i32(kInPort)
                              .i32(kOutPort)
                              .text("Velmora")
                              .take();
        send(c, Kind::Info, body);
        return true;
    }
    case Kind::Open: {
        std::int32_t inPort = 0, outPort = 0;
        if (c.role != Role::Fresh || !in.i32(inPort) || !in.i32(outPort)) return false;
        std::string refusal;
        if (unplugged_) refusal = "the pedal is unplugged";
        else if (inPort != kInPort || outPort != kOutPort) refusal = "the pedal has no such ports";
        if (!refusal.empty()) {
            send(c, Kind::Refused, wire::BodyWriter().text(refusal).take());
            c.closeAfterFlush = true;
            return true;
        }
        c.role = Role::Owner;
        c.token = newToken();
        sessions_[c.token] = c.fd;
        send(c, Kind::Opened, wire::BodyWriter().u64(c.token).take());
        return true;
    }
    case Kind::Attach: {
        std::uint64_t token = 0;
        if (c.role != Role::Fresh || !in.u64(token)) return false;
        if (unplugged_ || !sessions_.contains(token)) {
            send(c, Kind::Refused, wire::BodyWriter().text("no such session").take());
            c.closeAfterFlush = true;
            return true;
        }
        c.role = Role::Attached;
        c.token = token;
        send(c, Kind::Attached, {});
        return true;
    }
    case Kind::Message:
        if (c.role == Role::Fresh) return false;
        return !sessionLive(c) || handleMessage(c, f.body);
    case Kind::FwBegin:
    case Kind::FwChunk:
        if (c.role == Role::Fresh) return false;
        return !sessionLive(c) || handleFirmwareFrame(c, f);
    case Kind::Control:
        handleControl(c, f.body);
        return true;
    case Kind::Ping:
        // Answered at once in every mode, whatever delays the answers: it only tells the
        // library that the pedal is still there.
        send(c, Kind::Pong, {});
        return true;
    default:
        return false;
    }
}

bool Server::handleMessage(Connection& c, std::span<const std::uint8_t> body) {
    wire::BodyReader in(body);
    std::uint32_t address = 0;
    std::int32_t type = 0;
    if (!in.u32(address) || !in.i32(type)) return false;
    if (firmwareMode_) {
        // In firmware mode the pedal only answers the probe, with an empty payload: the
        // address alone tells the editor which mode the pedal is in.
        if (address == kProbe) answer(c.token, {Reply{kProbe, {}}});
        return true;
    }
    if (address == kProbe) return true;  // a pedal in normal mode stays silent to the probe
    journal(journalLine(address, type, in.rest()));
    std::vector<Reply> replies;
    Effects effects;
    protocol_.handle(address, type, in.rest(), replies, effects);
    std::erase_if(replies, [](const Reply& r) { return r.address == kProbe; });
    answer(c.token, std::move(replies));
    if (effects.stateChanged) saveState();
    if (effects.enterFirmwareMode) {
        logLine("entering firmware mode");
        dropSessions();
        firmwareMode_ = true;
    }
    return true;
}

bool Server::handleFirmwareFrame(Connection& c, const wire::Frame& f) {
    using wire::Kind;
    wire::BodyReader in(f.body);
    auto fail = [&](const std::string& why) {
        if (transfer_ && transfer_->fd == c.fd) transfer_.reset();
        send(c, Kind::FwResult, resultBody(false, why));
    };
    if (f.kind == Kind::FwBegin) {
        std::uint32_t total = 0;
        if (!in.u32(total)) return false;
        // Kept in either mode, so that a test sees a transfer begun with a pedal that refuses it.
        journal("firmware-begin " + std::to_string(total));
        if (!firmwareMode_) fail("the pedal is not in firmware mode");
        else if (total == 0 || total > kMaxFirmware) fail("the firmware size is not acceptable");
        else {
            transfer_ = Transfer{c.fd, total, 0};
            send(c, Kind::FwProgress, wire::BodyWriter().u32(0).u32(total).take());
        }
        return true;
    }
    std::uint32_t offset = 0;
    if (!in.u32(offset)) return false;
    const auto data = in.rest();
    if (!transfer_ || transfer_->fd != c.fd || offset != transfer_->received ||
        data.size() > transfer_->total - transfer_->received) {
        fail("unexpected firmware chunk");
        return true;
    }
    transfer_->received += static_cast<std::uint32_t>(data.size());
    send(c, Kind::FwProgress,
         wire::BodyWriter().u32(transfer_->received).u32(transfer_->total).take());
    if (failFirmwareAt_ && transfer_->received >= *failFirmwareAt_ &&
        transfer_->received < transfer_->total) {
        failFirmwareAt_.reset();
        logLine("firmware transfer failed on request");
        fail("the firmware transfer failed");
        return true;
    }
    if (transfer_->received == transfer_->total) {
        send(c, Kind::FwResult, resultBody(true, "firmware updated"));
        logLine("firmware updated, back in normal mode");
        transfer_.reset();
        dropSessions();
        firmwareMode_ = false;
    }
    return true;
}

void Server::journal(std::string line) {
    if (journal_.size() == kJournalLines) journal_.pop_front();
    journal_.push_back(std::move(line));
}

void Server::handleControl(Connection& c, std::span<const std::uint8_t> body) {
    wire::BodyReader in(body);
    std::uint16_t count = 0;
    std::vector<std::string> words;
    bool ok = in.u16(count) && count > 0;
    for (std::uint16_t i = 0; ok && i < count; ++i) ok = in.sizedText(words.emplace_back());
    std::string message;
    if (ok) {
        const std::string name = words.front();
        words.erase(words.begin());
        ok = control(name, words, message);
    } else {
        message = "malformed control";
    }
    controlResults_.emplace_back(c.fd, resultBody(ok, message));
}

// Whoever sent a control may read the state file next: it holds the memory by then. One write
// serves all the controls that came at once, so that a burst of calls is not answered one write
// of the file after another.
void Server::answerControls() {
    if (controlResults_.empty()) return;
    writeStateNow();
    for (const auto& [fd, body] : controlResults_)
        if (const auto it = connections_.find(fd); it != connections_.end())
            send(*it->second, wire::Kind::ControlResult, body);
    controlResults_.clear();
}

bool Server::control(const std::string& name, const std::vector<std::string>& args,
                     std::string& message) {
    unsigned long long number = 0;
    if (name == "unplug") {
        unplugged_ = true;
        dropSessions();
        message = "unplugged";
    } else if (name == "replug") {
        unplugged_ = false;
        message = "plugged in";
    } else if (name == "delay") {
        if (args.size() != 1 || !parseNumber(args[0], number) || number > 600000) {
            message = "delay needs a time in milliseconds (0 to 600000)";
            return false;
        }
        delay_ = std::chrono::milliseconds(number);
        message = "answers delayed by " + args[0] + " ms";
    } else if (name == "drop") {
        if (args.size() != 1 || !parseNumber(args[0], number) || number > 0xFFFFFFFFull) {
            message = "drop needs an address, such as 0x11000000";
            return false;
        }
        ++dropNext_[static_cast<std::uint32_t>(number)];
        message = "the next answer to " + args[0] + " will be dropped";
    } else if (name == "received") {
        // What the editor sent since the last "received", one message a line, oldest first;
        // the begin of a firmware transfer as "firmware-begin" and its size.
        message.clear();
        for (const auto& line : journal_) message += line + "\n";
        journal_.clear();
        if (message.empty()) message = "nothing received";
    } else if (name == "firmware") {
        dropSessions();
        firmwareMode_ = true;
        message = "in firmware mode";
    } else if (name == "firmware-fail") {
        if (args.size() != 1 || !parseNumber(args[0], number) || number > kMaxFirmware) {
            message = "firmware-fail needs a byte count at which the next transfer fails";
            return false;
        }
        failFirmwareAt_ = static_cast<std::uint32_t>(number);
        message = "the next firmware transfer fails after " + args[0] + " bytes";
    } else if (name == "state") {
        // Changes reach the state file a little later; this writes them now, for a test or a
        // person about to read the file.
        if (!state_) {
            message = "the pedal keeps no state file";
            return false;
        }
        writeStateNow();
        const std::optional<std::string> failure = state_->failure();
        message = failure ? *failure : "memory written to " + state_->path();
        return !failure;
    } else {
        std::vector<Reply> pushes;
        if (!protocol_.control(name, args, pushes, message)) return false;
        push(std::move(pushes));
        saveState();
    }
    return true;
}

void Server::answer(std::uint64_t token, std::vector<Reply> replies) {
    const auto now = Clock::now();
    for (auto& r : replies) {
        if (auto it = dropNext_.find(r.address); it != dropNext_.end()) {
            if (--it->second == 0) dropNext_.erase(it);
            continue;
        }
        // Answers keep their order even when the delay is shortened meanwhile.
        auto due = now + delay_;
        if (!outgoing_.empty()) due = std::max(due, outgoing_.back().due);
        outgoing_.push_back(Outgoing{due, token, std::move(r)});
    }
    flushDue();
}

void Server::push(std::vector<Reply> replies) {
    std::vector<std::uint64_t> tokens;
    for (const auto& [token, fd] : sessions_) tokens.push_back(token);
    for (const auto token : tokens) answer(token, replies);
}

void Server::flushDue() {
    const auto now = Clock::now();
    while (!outgoing_.empty() && outgoing_.front().due <= now) {
        Outgoing o = std::move(outgoing_.front());
        outgoing_.pop_front();
        // Replies go to the session that connected, whichever connection sent the request.
        if (Connection* owner = ownerOf(o.token)) {
            const auto body =
                wire::BodyWriter().u32(o.reply.address).bytes(o.reply.payload).take();
            send(*owner, wire::Kind::Reply, body);
        }
    }
}

// Whether what comes on this connection is carried out: its session has not ended. Messages
// sent with the handle of a session that ended (its owner gone) are not carried out.
bool Server::sessionLive(const Connection& c) const {
    return !c.closeAfterFlush && sessions_.contains(c.token);
}

Server::Connection* Server::ownerOf(std::uint64_t token) {
    const auto s = sessions_.find(token);
    if (s == sessions_.end()) return nullptr;
    const auto c = connections_.find(s->second);
    if (c == connections_.end() || c->second->fd < 0 || c->second->closeAfterFlush) return nullptr;
    return c->second.get();
}

void Server::dropSessions() {
    for (auto& [fd, c] : connections_)
        if (c->role != Role::Fresh) c->closeAfterFlush = true;
    sessions_.clear();
    transfer_.reset();
}

void Server::closeConnection(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end() || it->second->fd < 0) return;
    Connection& c = *it->second;
    if (transfer_ && transfer_->fd == fd) transfer_.reset();
    if (c.role == Role::Owner && sessions_.erase(c.token)) {
        // The handle dies with its session: attached senders of other processes go too.
        for (auto& [otherFd, other] : connections_)
            if (other->role == Role::Attached && other->token == c.token)
                other->closeAfterFlush = true;
    }
    c.fd = -1;  // closed by the sweep of the serving loop
    c.out.clear();
    c.outPos = 0;
}

void Server::saveState() {
    if (!state_ || saveDue_) return;
    saveDue_ = std::max(Clock::now(), lastSnapshot_ + kSaveInterval);
}

// The snapshot is taken here, between two messages; the writer's thread turns it into the file.
void Server::writeState() {
    saveDue_.reset();
    lastSnapshot_ = Clock::now();
    state_->write(protocol_.save());
}

// Writes what the file lacks and waits until it is on disk. A missing file lacks the whole
// memory, also with no change due: the pedal started on a file that was not there yet, or the
// file was removed since.
void Server::writeStateNow() {
    if (!state_) return;
    if (saveDue_ || state_->failure() || state_->fileMissing()) writeState();
    state_->flush();
}

std::uint64_t Server::newToken() const {
    for (;;) {
        std::uint64_t token = 0;
        if (getrandom(&token, sizeof token, 0) != sizeof token) continue;
        if (token != 0 && !sessions_.contains(token)) return token;
    }
}

}  // namespace pedal
