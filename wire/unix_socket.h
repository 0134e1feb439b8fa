#pragma once

// The local socket between the device library and the virtual pedal: where it lives, how to
// reach it, and blocking frame I/O for the library's side. Both ends refuse a peer that runs
// as another user.

#include "wire/frame.h"

#include <optional>
#include <string>

namespace wire {

// $VELMORA_PEDAL_SOCKET, else $XDG_RUNTIME_DIR/velmora/pedal.sock, else
// /tmp/velmora-<uid>/pedal.sock.
std::string socketPath();
// The same without the environment variable (the pedal's default).
std::string defaultSocketPath();

// True when the path fits a socket address.
bool socketPathFits(const std::string& path);

// Connects to the socket; -1 when nothing listens there or the listener belongs to another
// user. The descriptor is close-on-exec.
int connectSocket(const std::string& path);

// True when the peer of a connected Unix socket runs as the same user as this process.
bool peerIsSameUser(int fd);

// Writes everything, never raising SIGPIPE; false when the peer is gone.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
bool writeFrame(int fd, Kind kind, std::span<const std::uint8_t> body);

// Reads one frame. timeoutMs < 0 waits for ever. Nothing on end of stream, error, time-out or a
// bad header.
std::optional<Frame> readFrame(int fd, int timeoutMs);

// One request and its answer on a fresh connection (scan, controls). Nothing on any failure.
std::optional<Frame> exchange(const std::string& path, Kind kind, std::span<const std::uint8_t> body,
                              int timeoutMs);

}  // namespace wire
