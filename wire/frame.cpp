/*
 * Builds and checks the 8-byte frame header, splits an incoming byte stream into frames, and packs
 * and unpacks little-endian body fields. encodeFrame puts a header and a body into one vector.
 * parseHeader validates a header and yields the body length, which both FrameParser::next and the
 * socket reader rely on. FrameParser collects fed bytes and hands out one frame per next() call,
 * keeping any surplus for later calls. BodyReader must read fields in the same order BodyWriter
 * appended them, each read advancing one shared position.
 */
#include "wire/frame.h"

#include <algorithm>

namespace wire {
namespace {
constexpr std::uint8_t kMagic0 = 'V';
constexpr std::uint8_t kMagic1 = 'P';

// Kind values run without gaps from InfoRequest to Pong, so this range check accepts exactly the
// enumerators; a kind added after Pong stays rejected until the upper bound changes.
bool knownKind(std::uint8_t k) {
    return k >= static_cast<std::uint8_t>(Kind::InfoRequest) &&
           k <= static_cast<std::uint8_t>(Kind::Pong);
}
}  // namespace

std::vector<std::uint8_t> encodeFrame(Kind kind, std::span<const std::uint8_t> body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    std::vector<std::uint8_t> out(kHeaderSize + body.size());
    out[0] = kMagic0;
    out[1] = kMagic1;
    out[2] = static_cast<std::uint8_t>(kind);
    out[3] = 0;
    // Little-endian: a 300-byte body (0x12C) gives bytes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
    return out;
}

std::optional<std::uint32_t> parseHeader(std::span<const std::uint8_t, kHeaderSize> h, Kind& kind) {
    if (h[0] != kMagic0 || h[1] != kMagic1 || !knownKind(h[2]) || h[3] != 0) return std::nullopt;
    // Bytes 4 to 6 promote to int safely, but byte 7 is widened to u32 first so that shifting it
    // by 24 cannot land in an int's sign bit.
    const std::uint32_t n = h[4] | (h[5] << 8) | (h[6] << 16) | (std::uint32_t(h[7]) << 24);
    if (n > kMaxBody) return std::nullopt;
    // The kind is written only on success, so on a bad header the caller's value is left
    // untouched.
    kind = static_cast<Kind>(h[2]);
    return n;
}

void FrameParser::feed(std::span<const std::uint8_t> bytes) {
    // Once failed, input is dropped, so the buffer stays empty and partial() reports false.
    if (!failed_) buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameParser::next() {
    if (failed_ || buffer_.size() < kHeaderSize) return std::nullopt;
    Frame f;
    const auto n = parseHeader(
        std::span<const std::uint8_t, kHeaderSize>(buffer_.data(), kHeaderSize), f.kind);
    if (!n) {
        // After a bad header the frame boundaries are lost, so the stream cannot be
        // resynchronised; every later call returns nothing.
        failed_ = true;
        buffer_.clear();
        return std::nullopt;
    }
    // Example: a header announcing 10 bytes with 15 buffered waits until 18 bytes are present; the
    // header is parsed again on the next call.
    if (buffer_.size() < kHeaderSize + *n) return std::nullopt;
    f.body.assign(buffer_.begin() + kHeaderSize, buffer_.begin() + kHeaderSize + *n);
    // Only this frame's bytes are removed; any bytes already received for the following frame stay
    // at the front.
    buffer_.erase(buffer_.begin(), buffer_.begin() + kHeaderSize + *n);
    return f;
}

BodyWriter& BodyWriter::u8(std::uint8_t v) {
    out_.push_back(v);
    return *this;
}
BodyWriter& BodyWriter::u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}
BodyWriter& BodyWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}
BodyWriter& BodyWriter::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}
BodyWriter& BodyWriter::bytes(std::span<const std::uint8_t> b) {
    out_.insert(out_.end(), b.begin(), b.end());
    return *this;
}
BodyWriter& BodyWriter::text(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
    return *this;
}
BodyWriter& BodyWriter::sizedText(const std::string& s) {
    // Matches BodyReader::sizedText: a u32 length, then the raw bytes.
    u32(static_cast<std::uint32_t>(s.size()));
    return text(s);
}

bool BodyReader::u8(std::uint8_t& v) {
    if (!need(1)) return false;
    v = body_[pos_++];
    return true;
}
bool BodyReader::u16(std::uint16_t& v) {
    if (!need(2)) return false;
    v = static_cast<std::uint16_t>(body_[pos_] | (body_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}
bool BodyReader::u32(std::uint32_t& v) {
    if (!need(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(body_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}
bool BodyReader::i32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!u32(u)) return false;
    // Two's complement round trip with BodyWriter::i32: 0xFFFFFFFF reads back as -1.
    v = static_cast<std::int32_t>(u);
    return true;
}
bool BodyReader::u64(std::uint64_t& v) {
    if (!need(8)) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(body_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return true;
}
bool BodyReader::sizedText(std::string& s) {
    std::uint32_t n = 0;
    // On a declared length past the end, pos_ has already moved past the 4 length bytes.
    if (!u32(n) || !need(n)) return false;
    s.assign(reinterpret_cast<const char*>(body_.data() + pos_), n);
    pos_ += n;
    return true;
}
// Unlike the field readers, this does not advance pos_.
std::string BodyReader::restText() const {
    const auto r = rest();
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

}  // namespace wire
