/*
 * Locates the pedal's Unix socket, connects to it and performs blocking frame I/O on it.
 * socketPath and defaultSocketPath choose the path from the environment. connectSocket connects
 * without waiting and then rejects a peer of another user. writeAll sends a whole encoded frame,
 * and readFrame reads a header and then its body under one deadline. exchange and exchangeOn chain
 * connect, one write, one read and close for single request-answer calls.
 */
#include "wire/unix_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace wire {

std::string defaultSocketPath() {
    // An empty variable counts as unset.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/velmora/pedal.sock";
    // The uid in the folder name keeps users who share /tmp apart.
    return "/tmp/velmora-" + std::to_string(getuid()) + "/pedal.sock";
}

std::string socketPath() {
    // The override is used as given, even relative; only connectSocket checks that it fits.
    if (const char* p = std::getenv("VELMORA_PEDAL_SOCKET"); p && *p) return p;
    return defaultSocketPath();
}

std::string socketFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    // "pedal.sock" gives ".", "/pedal.sock" gives "/", "/run/v/pedal.sock" gives "/run/v".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool socketPathFits(const std::string& path) {
    // Strictly less than the array size leaves room for the terminating NUL that connectSocket
    // copies along.
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path);
}

bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // A failed credential query is treated like a foreign peer. The peer is compared against the
    // effective uid.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == geteuid();
}

int connectSocket(const std::string& path, ConnectError* error) {
    ConnectError ignored;
    ConnectError& why = error ? *error : ignored;
    // Reset so the caller never sees a field left over from an earlier call.
    why = ConnectError{};
    if (!socketPathFits(path)) {
        why.tooLong = true;
        return -1;
    }
    // Non-blocking while it connects: a listener that has stopped accepting (its queue of
    // waiting connections full) makes connect() fail at once with EAGAIN instead of waiting.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        why.code = errno;
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        why.code = errno;
        close(fd);
        return -1;
    }
    // Blocking again after connect, so later sends and receives wait; readExact gets its time-outs
    // from poll instead.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!peerIsSameUser(fd)) {
        why.otherUser = true;
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, const std::function<bool()>& waitAgain) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // Without waitAgain, or when it answers false, a timed-out send ends the write with
        // failure.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitAgain && waitAgain())
            continue;
        // A send of zero bytes is treated as a gone peer.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeFrame(int fd, Kind kind, std::span<const std::uint8_t> body) {
    return writeAll(fd, encodeFrame(kind, body));
}

namespace {
using Clock = std::chrono::steady_clock;

bool readExact(int fd, std::uint8_t* out, std::size_t size, int timeoutMs,
               Clock::time_point start) {
    std::size_t done = 0;
    while (done < size) {
        // The deadline counts from one start shared by header and body: with 500 ms and a header
        // taking 300 ms, the body gets the remaining 200 ms.
        if (timeoutMs >= 0) {
            const auto left =
                timeoutMs -
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (left <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            const int r = poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            // A poll result of zero means the time ran out.
            if (r <= 0) return false;
        }
        const ssize_t n = recv(fd, out + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero from recv means the peer closed the stream.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

std::optional<Frame> readFrame(int fd, int timeoutMs) {
    const auto start = Clock::now();
    std::uint8_t header[kHeaderSize];
    if (!readExact(fd, header, kHeaderSize, timeoutMs, start)) return std::nullopt;
    Frame f;
    const auto n = parseHeader(std::span<const std::uint8_t, kHeaderSize>(header), f.kind);
    if (!n) return std::nullopt;
    // parseHeader has capped the length at kMaxBody, so this allocates at most 1 MiB.
    f.body.resize(*n);
    if (!readExact(fd, f.body.data(), *n, timeoutMs, start)) return std::nullopt;
    return f;
}

std::optional<Frame> exchange(const std::string& path, Kind kind,
                              std::span<const std::uint8_t> body, int timeoutMs) {
    // A failed connect yields -1, which exchangeOn turns into an empty result.
    return exchangeOn(connectSocket(path), kind, body, timeoutMs);
}

std::optional<Frame> exchangeOn(int fd, Kind kind, std::span<const std::uint8_t> body,
                                int timeoutMs) {
    if (fd < 0) return std::nullopt;
    std::optional<Frame> answer;
    // Nothing is read when the write fails; the descriptor is closed on both paths.
    if (writeFrame(fd, kind, body)) answer = readFrame(fd, timeoutMs);
    close(fd);
    return answer;
}

}  // namespace wire
