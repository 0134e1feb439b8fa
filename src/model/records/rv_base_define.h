#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using ByteSpan = std::span<const std::uint8_t>;

// The pedal's reply forms: little-endian signed integers of 1, 2 or 4 bytes, 32-bit floats
// (FF FF FF FF is the pedal's filler for a missing value and reads as -1.0), and fixed text
// fields of printable ASCII ended by a zero byte. Every reader takes the bytes from position 0;
// a list shorter than the reader needs gives no value instead of being read past its end.
struct RvBaseDefine {
    // Signed integer of the first `width` bytes (1, 2 or 4).
    static std::optional<std::int64_t> CoverCharListToInt(ByteSpan bytes, int width);
    // One signed integer per whole group of `width` bytes; a trailing partial group is dropped.
    static std::vector<int> CoverIntListToSigned(ByteSpan bytes, int width);
    static std::optional<double> CoverCharListToFloat(ByteSpan bytes);
    // `count` floats from consecutive 4-byte groups; no value when the list is too short.
    static std::optional<std::vector<double>> CoverCharListToFloatList(ByteSpan bytes, int count);
    // The text of one whole field, "" unless it is printable ASCII ended by a zero byte.
    static QString getDataString(ByteSpan bytes);
    // True when the field holds its text whole: a zero byte ends it and `getDataString` gives
    // everything before that byte. A field filled to its end, or holding other bytes, is read
    // as "" and loses its text.
    static bool fieldHoldsText(ByteSpan bytes);
    // The integer's low byte.
    static std::vector<std::uint8_t> CoverIntToList1(std::int64_t value);
};

// A cursor over one reply. Every read checks that its bytes are there; a read past the end
// gives no value, leaves the cursor where it was and marks the reader as failed, so a decoder
// can read its whole layout first and apply it only when `ok()`.
class ReplyReader {
public:
    explicit ReplyReader(ByteSpan bytes, std::size_t offset = 0) : bytes_(bytes), pos_(offset) {
        if (offset > bytes.size()) failed_ = true;
    }

    std::optional<int> u8();
    std::optional<int> int1();
    std::optional<int> int2();
    std::optional<std::int32_t> int4();
    std::optional<double> f32();
    std::optional<QString> text(std::size_t fieldLength);
    // `count` values of one form; empty optional when they are not all there.
    std::optional<std::vector<int>> u8List(std::size_t count);
    std::optional<std::vector<int>> int1List(std::size_t count);
    std::optional<std::vector<int>> int2List(std::size_t count);
    std::optional<std::vector<double>> f32List(std::size_t count);
    // The next `count` bytes as a slice.
    std::optional<ByteSpan> take(std::size_t count);
    bool skip(std::size_t count);

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    ByteSpan rest() const { return bytes_.subspan(pos_); }
    bool ok() const { return !failed_; }

private:
    std::optional<ByteSpan> takeChecked(std::size_t count);

    ByteSpan bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
