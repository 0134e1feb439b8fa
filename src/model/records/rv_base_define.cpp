/*
 * Decodes the pedal's little-endian reply bytes (signed integers, 32-bit floats and zero-ended
 * text fields), always starting from the front of the slice it is given. RvBaseDefine's static
 * helpers work on a whole slice. ReplyReader walks one reply with a position, taking each value's
 * bytes through takeChecked and handing them to the same helpers. Once a read on a reader fails,
 * every later read on that reader fails too.
 */
#include "model/records/rv_base_define.h"

#include <bit>

namespace {

// Little-endian two's complement of the first `width` bytes; the caller checked the length.
std::int64_t signedOf(ByteSpan bytes, int width) {
    std::uint64_t sum = 0;
    // Bytes are assembled low byte first.
    for (int i = 0; i < width; ++i) sum |= std::uint64_t(bytes[i]) << (8 * i);
    // At 8 bytes the cast alone gives the two's complement value.
    if (width >= 8) return std::int64_t(sum);
    const std::uint64_t m = std::uint64_t(1) << (8 * width - 1);
    // Example: width 2 with bytes FE FF gives sum 0xFFFE and m = 0x8000, so 0x7FFE − 0x8000 = −2.
    return std::int64_t(sum & (m - 1)) - std::int64_t(sum & m);
}

double floatOf(ByteSpan bytes) {
    // The four bytes FF FF FF FF are the pedal's filler for a missing value.
    if (signedOf(bytes, 4) == -1) return -1.0;
    const std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                               std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    // The 32 bits are taken as an IEEE float and then widened to double.
    return double(std::bit_cast<float>(bits));
}

}  // namespace

std::optional<std::int64_t> RvBaseDefine::CoverCharListToInt(ByteSpan bytes, int width) {
    if (width <= 0 || bytes.size() < std::size_t(width)) return std::nullopt;
    return signedOf(bytes, width);
}

std::vector<int> RvBaseDefine::CoverIntListToSigned(ByteSpan bytes, int width) {
    std::vector<int> out;
    // A width above 4 gives an empty list.
    if (width <= 0 || width > 4) return out;
    // Example: width 2 over 5 bytes gives two values, and the fifth byte is dropped.
    for (std::size_t k = 0; k + width <= bytes.size(); k += width)
        out.push_back(int(signedOf(bytes.subspan(k), width)));
    return out;
}

std::optional<double> RvBaseDefine::CoverCharListToFloat(ByteSpan bytes) {
    if (bytes.size() < 4) return std::nullopt;
    return floatOf(bytes);
}

std::optional<std::vector<double>> RvBaseDefine::CoverCharListToFloatList(ByteSpan bytes,
                                                                          int count) {
    // The list needs count × 4 bytes; any bytes past that are ignored.
    if (count < 0 || bytes.size() < std::size_t(count) * 4) return std::nullopt;
    std::vector<double> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.push_back(floatOf(bytes.subspan(std::size_t(i) * 4)));
    return out;
}

QString RvBaseDefine::getDataString(ByteSpan bytes) {
    // A field reads as text only when printable ASCII is ended by a zero byte; the scan stops
    // at the first byte that is neither, even after the terminator.
    std::size_t collected = 0;
    while (collected < bytes.size()) {
        const std::uint8_t b = bytes[collected];
        // Bytes from 32 to 127 and zero bytes are collected.
        if (b != 0 && (b < 32 || b > 127)) break;
        ++collected;
    }
    std::size_t zero = 0;
    while (zero < collected && bytes[zero] != 0) ++zero;
    // Example: 'A' 'B' 00 FF gives "AB", because the scan stops at FF after the zero. 'A' 'B' 'C'
    // FF gives "", because no zero was collected. A leading zero also gives "".
    if (zero == collected || zero == 0) return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(zero));
}

bool RvBaseDefine::fieldHoldsText(ByteSpan bytes) {
    std::size_t zero = 0;
    while (zero < bytes.size() && bytes[zero] != 0) ++zero;
    // The text length is compared with the position of the first zero, so a field whose scan
    // stopped before its zero byte fails.
    return zero < bytes.size() && std::size_t(getDataString(bytes).size()) == zero;
}

std::vector<std::uint8_t> RvBaseDefine::CoverIntToList1(std::int64_t value) {
    // Example: 300 (0x12C) gives the single byte 0x2C.
    return {std::uint8_t(std::uint64_t(value) & 0xFF)};
}

std::optional<ByteSpan> ReplyReader::takeChecked(std::size_t count) {
    // A failure is sticky: once set, every later read is refused, and the cursor stays where it
    // was.
    if (failed_ || count > remaining()) {
        failed_ = true;
        return std::nullopt;
    }
    ByteSpan s = bytes_.subspan(pos_, count);
    pos_ += count;
    return s;
}

std::optional<ByteSpan> ReplyReader::take(std::size_t count) {
    return takeChecked(count);
}

bool ReplyReader::skip(std::size_t count) {
    return takeChecked(count).has_value();
}

// Unsigned 0..255, unlike int1, which gives -128..127.
std::optional<int> ReplyReader::u8() {
    auto s = takeChecked(1);
    if (!s) return std::nullopt;
    return int((*s)[0]);
}

std::optional<int> ReplyReader::int1() {
    auto s = takeChecked(1);
    if (!s) return std::nullopt;
    return int(signedOf(*s, 1));
}

std::optional<int> ReplyReader::int2() {
    auto s = takeChecked(2);
    if (!s) return std::nullopt;
    return int(signedOf(*s, 2));
}

std::optional<std::int32_t> ReplyReader::int4() {
    auto s = takeChecked(4);
    if (!s) return std::nullopt;
    return std::int32_t(signedOf(*s, 4));
}

std::optional<double> ReplyReader::f32() {
    auto s = takeChecked(4);
    if (!s) return std::nullopt;
    return floatOf(*s);
}

std::optional<QString> ReplyReader::text(std::size_t fieldLength) {
    auto s = takeChecked(fieldLength);
    if (!s) return std::nullopt;
    return RvBaseDefine::getDataString(*s);
}

std::optional<std::vector<int>> ReplyReader::u8List(std::size_t count) {
    auto s = takeChecked(count);
    if (!s) return std::nullopt;
    return std::vector<int>(s->begin(), s->end());
}

std::optional<std::vector<int>> ReplyReader::int1List(std::size_t count) {
    auto s = takeChecked(count);
    if (!s) return std::nullopt;
    return RvBaseDefine::CoverIntListToSigned(*s, 1);
}

std::optional<std::vector<int>> ReplyReader::int2List(std::size_t count) {
    // Two bytes per value, so `count` values need count × 2 bytes.
    auto s = takeChecked(count * 2);
    if (!s) return std::nullopt;
    return RvBaseDefine::CoverIntListToSigned(*s, 2);
}

std::optional<std::vector<double>> ReplyReader::f32List(std::size_t count) {
    auto s = takeChecked(count * 4);
    if (!s) return std::nullopt;
    return RvBaseDefine::CoverCharListToFloatList(*s, int(count));
}
