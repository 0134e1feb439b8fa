#pragma once

// Framing of the local socket between the device library and the virtual pedal. Every frame is
// an 8-byte header (the two letters "VP", the kind, a zero byte, the body length as a
// little-endian u32) followed by the body. Bodies are built and read with BodyWriter and
// BodyReader; a reader that runs past the end reports failure instead of reading garbage.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wire {

enum class Kind : std::uint8_t {
    InfoRequest = 1,     // (empty) -> Info
    Info = 2,            // u8 present, u8 firmwareMode, i32 inPort, i32 outPort, name (rest)
    Open = 3,            // i32 inPort, i32 outPort -> Opened or Refused
    Opened = 4,          // u64 token
    Attach = 5,          // u64 token -> Attached or Refused
    Attached = 6,        // (empty)
    Refused = 7,         // reason (rest)
    Message = 8,         // u32 address, i32 type, payload (rest)
    Reply = 9,           // u32 address, payload (rest)
    FwBegin = 10,        // u32 total -> FwProgress (0, total) or FwResult (failed)
    FwChunk = 11,        // u32 offset, bytes (rest) -> FwProgress
    FwProgress = 12,     // u32 received, u32 total
    FwResult = 13,       // u8 ok, message (rest)
    Control = 14,        // u16 count, then count texts (u32 length + bytes): name, args...
    ControlResult = 15,  // u8 ok, message (rest)
    Ping = 16,           // (empty) -> Pong, at once in every mode: the peer is still there
    Pong = 17,           // (empty)
};

constexpr std::size_t kHeaderSize = 8;
// Large enough for every pedal message and a firmware chunk; a header announcing more is a
// protocol violation and ends the connection.
constexpr std::uint32_t kMaxBody = 1u << 20;

struct Frame {
    Kind kind = Kind::InfoRequest;
    std::vector<std::uint8_t> body;
};

std::vector<std::uint8_t> encodeFrame(Kind kind, std::span<const std::uint8_t> body);

// Reads frames out of a byte stream that arrives in pieces (non-blocking sockets).
class FrameParser {
public:
    void feed(std::span<const std::uint8_t> bytes);
    // The next complete frame, if any. After a bad header `failed()` is true and nothing more
    // comes out.
    std::optional<Frame> next();
    bool failed() const { return failed_; }
    // True while part of a frame is buffered (a peer that vanishes now vanished mid-frame).
    bool partial() const { return !buffer_.empty(); }

private:
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
};

// Checks a header; returns the body length, or nullopt for a bad magic, unknown kind or an
// oversized length.
std::optional<std::uint32_t> parseHeader(std::span<const std::uint8_t, kHeaderSize> header,
                                         Kind& kind);

class BodyWriter {
public:
    BodyWriter& u8(std::uint8_t v);
    BodyWriter& u16(std::uint16_t v);
    BodyWriter& u32(std::uint32_t v);
    BodyWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    BodyWriter& u64(std::uint64_t v);
    BodyWriter& bytes(std::span<const std::uint8_t> b);
    BodyWriter& text(const std::string& s);       // the bytes, no length
    BodyWriter& sizedText(const std::string& s);  // u32 length + bytes
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

class BodyReader {
public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}
    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool i32(std::int32_t& v);
    bool u64(std::uint64_t& v);
    bool sizedText(std::string& s);
    std::span<const std::uint8_t> rest() const { return body_.subspan(pos_); }
    std::string restText() const;

private:
    bool need(std::size_t n) const { return body_.size() - pos_ >= n; }
    std::span<const std::uint8_t> body_;
    std::size_t pos_ = 0;
};

}  // namespace wire
