#pragma once

// The local socket between the device library and the virtual pedal: where it lives, how to
// reach it, and blocking frame I/O for the library's side. Both ends refuse a peer that runs
// as another user.

#include "wire/frame.h"

#include <functional>
#include <optional>
#include <string>

namespace wire {

// $VELMORA_PEDAL_SOCKET, else $XDG_RUNTIME_DIR/velmora/pedal.sock, else
// /tmp/velmora-<uid>/pedal.sock.
std::string socketPath();
// The same without the environment variable (the pedal's default).
std::string defaultSocketPath();

// The folder that holds the socket file of `path` ("." for a bare name).
std::string socketFolder(const std::string& path);

// True when the path fits a socket address.
bool socketPathFits(const std::string& path);

// Why connectSocket gave -1.
struct ConnectError {
    bool tooLong = false;    // the path does not fit a socket address (or is empty)
    bool otherUser = false;  // something listens there, as another user
    int code = 0;            // errno of socket() or connect() otherwise
};

// Connects to the socket; -1 when nothing listens there, the listener takes no connections
// (EAGAIN: it has stopped accepting) or belongs to another user, with the reason in `error` when
// it is given. Never waits. Only connects: it never creates, opens or removes what the path
// names. The descriptor is close-on-exec and blocking.
int connectSocket(const std::string& path, ConnectError* error = nullptr);

// True when the peer of a connected Unix socket runs as the same user as this process.
bool peerIsSameUser(int fd);

// Writes everything, never raising SIGPIPE; false when the peer is gone. On a socket with a send
// time-out, a send that times out fails the write unless `waitAgain` is given and answers true.
bool writeAll(int fd, std::span<const std::uint8_t> bytes,
              const std::function<bool()>& waitAgain = {});
bool writeFrame(int fd, Kind kind, std::span<const std::uint8_t> body);

// Reads one frame. timeoutMs < 0 waits for ever. Nothing on end of stream, error, time-out or a
// bad header.
std::optional<Frame> readFrame(int fd, int timeoutMs);

// One request and its answer on a fresh connection (scan, controls). Nothing on any failure.
std::optional<Frame> exchange(const std::string& path, Kind kind,
                              std::span<const std::uint8_t> body, int timeoutMs);
// The same on a connection made by the caller; closes `fd` in every case.
std::optional<Frame> exchangeOn(int fd, Kind kind, std::span<const std::uint8_t> body,
                                int timeoutMs);

}  // namespace wire
