/*
 * Feeds malformed traffic to both ends of the link. Raw Unix-socket clients send broken or partial
 * frames to the real pedal, which must close each such connection while an existing session keeps
 * working. BadPedal accepts one session with an Opened frame and then sends chosen bytes, and the
 * library must end that session with a state post. A last case attaches a second raw connection to
 * a session's handle and checks that what it sent while the pedal was stopped is never carried
 * out.
 */
#include "devicelib/link_fixture.h"
#include "wire/frame.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The address is zero-filled and strncpy copies at most one byte less than sun_path, so the path
// stays terminated and a longer one is cut short.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    return addr;
}

// Returns -1 when nothing accepts on the path, closing the socket it created.
int connectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto addr = addressOf(path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void sendBytes(int fd, const std::vector<std::uint8_t>& bytes) {
    // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE in the test; short or
    // failed writes are ignored.
    [[maybe_unused]] auto n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::vector<std::uint8_t> frame(wire::Kind kind, std::vector<std::uint8_t> body) {
    return wire::encodeFrame(kind, body);
}

// True when the peer closes the connection within the deadline (answers are skipped).
bool closedByPeer(int fd) {
    const auto end = std::chrono::steady_clock::now() + 2s;
    std::uint8_t buffer[256];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        // recv returning 0 (an orderly close) or an error counts as closed; any answer bytes are
        // thrown away and the loop polls again.
        if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
}

// A bare 8-byte header: 'V', 'P', the kind, a zero byte, then the length in little-endian order,
// with no body after it.
std::vector<std::uint8_t> header(std::uint8_t kind, std::uint32_t length) {
    return {'V', 'P', kind, 0, std::uint8_t(length), std::uint8_t(length >> 8),
            std::uint8_t(length >> 16), std::uint8_t(length >> 24)};
}

}  // namespace

TEST_F(LinkTest, PedalClosesMalformedConnectionsAndKeepsServing) {
    firmwareMode();
    void* h = open(301);
    ASSERT_NE(h, nullptr);
    // Each case is a first frame the pedal must reject by closing the connection, while the
    // session opened above stays untouched.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"no frame at all", {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'e', 'd', 'a', 'l', '!'}},
        {"an oversized length", header(8, 0xFFFFFFFF)},
        {"an unknown kind", header(99, 0)},
        {"a message before any session", frame(wire::Kind::Message, {0, 0, 0, 0x12, 17, 0, 0, 0})},
        {"a short open", frame(wire::Kind::Open, {1, 0})},
        {"an attach with an unknown token", frame(wire::Kind::Attach, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"a frame the pedal only sends", frame(wire::Kind::Reply, {0, 0, 0, 0x12})},
    };
    for (const auto& c : cases) {
        const int fd = connectTo(pedal.socketPath());
        ASSERT_GE(fd, 0);
        sendBytes(fd, c.bytes);
        EXPECT_TRUE(closedByPeer(fd)) << c.what;
        close(fd);
    }
    // Peers that vanish in the middle of a header or a body.
    for (const auto& partial : {std::vector<std::uint8_t>{'V', 'P', 8},
                                [] {
                                    // A header that promises 100 body bytes, followed by only 10
                                    // before the close.
                                    auto b = header(8, 100);
                                    b.resize(b.size() + 10);
                                    return b;
                                }()}) {
        const int fd = connectTo(pedal.socketPath());
        sendBytes(fd, partial);
        close(fd);
    }

    // The session opened before all this still works: one probe, one reply, and the scan still
    // sees port 1.
    EXPECT_TRUE(pedal.running());
    EXPECT_TRUE(host.checkDeviceConnecting(h));
    host.send(h, kProbe, {});
    EXPECT_TRUE(pump(301, [] { return LibraryHost::replies.size() == 1; }));
    EXPECT_EQ(host.scanIn(), std::vector<std::int32_t>{1});
}

// A stand-in for a pedal that misbehaves after accepting the session.
class BadPedal {
public:
    // Binds and listens at the path, then serves a single connection on its own thread.
    BadPedal(std::string path, std::vector<std::uint8_t> afterOpen)
        : path_(std::move(path)), afterOpen_(std::move(afterOpen)) {
        listenFd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        const auto addr = addressOf(path_);
        bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~BadPedal() {
        // shutdown on the listening socket makes a pending accept return, so join can finish even
        // if no client came.
        shutdown(listenFd_, SHUT_RDWR);
        thread_.join();
        close(listenFd_);
        unlink(path_.c_str());
    }

private:
    void serve() {
        // Only the first connection is served; its request is read and ignored, and any Open gets
        // the same Opened frame.
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) return;
        std::uint8_t request[64];
        [[maybe_unused]] auto n = recv(fd, request, sizeof request, 0);
        sendBytes(fd, frame(wire::Kind::Opened, {9, 8, 7, 6, 5, 4, 3, 2}));
        sendBytes(fd, afterOpen_);
        // The pause gives the library time to read the bytes before the close.
        std::this_thread::sleep_for(50ms);
        close(fd);
    }
    std::string path_;
    std::vector<std::uint8_t> afterOpen_;
    int listenFd_ = -1;
    std::thread thread_;
};

TEST_F(LinkTest, LibraryEndsTheSessionWhenThePedalMisbehaves) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"garbage", {'g', 'a', 'r', 'b', 'a', 'g', 'e', '!', '!'}},
        {"an oversized length", header(9, 0x7FFFFFFF)},
        {"a reply too short for its address", frame(wire::Kind::Reply, {1, 2})},
        {"a frame the library only sends", frame(wire::Kind::Open, {1, 0, 0, 0, 2, 0, 0, 0})},
        {"half a frame", {'V', 'P', 9, 0, 20, 0}},
    };
    std::int64_t port = 310;
    for (const auto& c : cases) {
        const std::string path = pedal.folder() + "/bad.sock";
        // Every connect in this loop reaches BadPedal's socket instead of the real pedal.
        setenv("VELMORA_PEDAL_SOCKET", path.c_str(), 1);
        LibraryHost::clearRecords();
        BadPedal bad(path, c.bytes);
        // A new port for each case, so a state post from one case cannot satisfy the next case's
        // wait.
        void* h = open(++port);
        ASSERT_NE(h, nullptr) << c.what;
        EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); })) << c.what;
        EXPECT_TRUE(pump(port, [] { return !LibraryHost::states.empty(); })) << c.what;
        EXPECT_TRUE(LibraryHost::replies.empty()) << c.what;
        // Once the library has ended the session, sends on its handle return -1.
        EXPECT_EQ(host.send(h, kProbe, {}), -1) << c.what;
        host.disConnectDevice(h);
        // Already disconnected here, so the handle leaves the fixture's list before TearDown.
        handles.pop_back();
    }
}

// A message sent with the handle of a session that the library gave up on while the pedal was
// stopped is not carried out when the pedal runs again, whichever connection it reads first.
TEST_F(LinkTest, WhatASenderLeftForASessionGivenUpIsNotCarriedOut) {
    // The sender's connection gets a lower number in the pedal than the session's own.
    const int placeholder = connectTo(pedal.socketPath());
    ASSERT_GE(placeholder, 0);
    void* h = open(521);
    ASSERT_NE(h, nullptr);
    close(placeholder);
    std::this_thread::sleep_for(100ms);  // the pedal frees the placeholder's number
    const int sender = connectTo(pedal.socketPath());
    ASSERT_GE(sender, 0);
    const auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    // Attach with the session's token, which is the handle's value, joins this raw connection to
    // that session.
    sendBytes(sender, frame(wire::Kind::Attach, wire::BodyWriter().u64(token).take()));
    pollfd p{sender, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    std::uint8_t attached[16];
    // Exactly 8 bytes means a header with no body.
    ASSERT_EQ(recv(sender, attached, sizeof attached, 0), 8);  // an empty Attached frame
    std::string lines;
    // Confirms that the control channel answers before the pedal is stopped.
    ASSERT_TRUE(pedal.control({"received"}, &lines));

    ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
    // Sent while the pedal is stopped, so the message waits in the pedal's socket until SIGCONT.
    sendBytes(sender,
              frame(wire::Kind::Message, wire::BodyWriter().u32(0x7F000001).i32(18).u8(1).take()));
    // Allows up to 6 s for the library to give up on the silent session by itself.
    const bool given = waitFor([&] { return !host.checkDeviceConnecting(h); }, 6000ms);
    ::kill(pedal.pid(), SIGCONT);
    ASSERT_TRUE(given);
    // After resuming, the pedal closes the sender's connection because its session is gone.
    EXPECT_TRUE(closedByPeer(sender));
    ASSERT_TRUE(pedal.control({"received"}, &lines));
    // The 'received' control lists what the pedal carried out, and the stalled message's address
    // must not be among it.
    EXPECT_EQ(lines.find("7f000001"), std::string::npos) << lines;
    close(sender);
}
