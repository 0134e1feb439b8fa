/*
 * Both checks share one scan, which stops at the first zero and refuses non-printable or overlong
 * text.
 */
#include "pedal/protocol/wire_bytes.h"

namespace pedal {

std::optional<std::string> fieldText(std::span<const std::uint8_t> field, std::size_t maxLength) {
    std::string s;
    for (std::uint8_t b : field) {
        if (b == 0) break;
        if (b < 32 || b > 126 || s.size() == maxLength) return std::nullopt;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

bool isPlainText(std::string_view s, std::size_t maxLength) {
    auto checked = fieldText(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), maxLength);
    // A string with an embedded zero stops the scan short and fails this size check: "ab\0c"
    // yields "ab" and is refused.
    return checked && checked->size() == s.size();
}

}  // namespace pedal
