#pragma once

// The pedal's own byte forms: little-endian integers, IEEE singles and fixed text fields.
// Requests are read through a bounds-checked cursor, so a short payload is noticed before
// anything is changed.

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pedal {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    ByteWriter& i8(int v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        return *this;
    }
    ByteWriter& i16(int v) {
        const auto u = static_cast<std::uint16_t>(v);
        out_.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(u >> 8));
        return *this;
    }
    ByteWriter& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    ByteWriter& f32(float v) { return i32(std::bit_cast<std::uint32_t>(v)); }
    // A fixed field of `width` bytes: the text, cut to width - 1 so that a zero always ends
    // it, then zero-filled.
    ByteWriter& text(std::string_view s, std::size_t width) {
        const std::size_t n = s.size() < width ? s.size() : (width ? width - 1 : 0);
        out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        out_.insert(out_.end(), width - n, 0);
        return *this;
    }
    ByteWriter& bytes(std::span<const std::uint8_t> b) {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    ByteWriter& zeros(std::size_t n) {
        out_.insert(out_.end(), n, 0);
        return *this;
    }
    const Bytes& data() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

// Reads a request payload from the front. Every read fails (empty optional) rather than going
// past the end; once a read failed, `ok()` stays false.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> b) : b_(b) {}

    std::optional<int> i8() {
        if (!need(1)) return std::nullopt;
        return static_cast<std::int8_t>(b_[pos_++]);
    }
    std::optional<int> u8() {
        if (!need(1)) return std::nullopt;
        return b_[pos_++];
    }
    std::optional<int> i16() {
        if (!need(2)) return std::nullopt;
        const auto u = static_cast<std::uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<std::int16_t>(u);
    }
    std::optional<std::int32_t> i32() {
        if (!need(4)) return std::nullopt;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    std::optional<float> f32() {
        auto v = i32();
        if (!v) return std::nullopt;
        return std::bit_cast<float>(static_cast<std::uint32_t>(*v));
    }
    std::optional<std::span<const std::uint8_t>> bytes(std::size_t n) {
        if (!need(n)) return std::nullopt;
        auto s = b_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const std::uint8_t> rest() {
        auto s = b_.subspan(pos_);
        pos_ = b_.size();
        return s;
    }
    std::size_t remaining() const { return b_.size() - pos_; }
    bool ok() const { return ok_; }

private:
    bool need(std::size_t n) {
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A name or style from a fixed request field: the bytes before the first zero. Only printable
// ASCII is taken, and at most `maxLength` characters, because the pedal hands names back in
// fields that must end with a zero; anything else is refused.
std::optional<std::string> fieldText(std::span<const std::uint8_t> field, std::size_t maxLength);
// The same rule for a text that comes from elsewhere (the state file).
bool isPlainText(std::string_view s, std::size_t maxLength);

}  // namespace pedal
