/*
 * Both readers trim blanks, refuse any non-ASCII character, and accept a text only when
 * std::from_chars consumes all of it. The decimal reader first checks the shape with the scanner
 * below. It then strips the sign and puts '0' before a lone '.', since from_chars rejects both
 * forms.
 */
#include "common/conversion/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// True when `s` is [+-]?(digits[.digits?] | .digits)([eE][+-]?digits)?
bool isDecimalSyntax(const std::string& s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++intDigits;
    std::size_t fracDigits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++fracDigits;
    }
    // A lone sign or '.' has no digits, so "-" and "." fail here while "5." and ".5" pass.
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        // An 'e' must carry digits, so "1e" and "1e+" fail rather than read as 1.
        if (expDigits == 0) return false;
    }
    return i == n;
}

}  // namespace

std::optional<double> parseDecimalText(const QString& text) {
    QString trimmed = text.trimmed();
    // Only ASCII can form a number; this also keeps full-width digits out.
    for (QChar c : trimmed)
        if (c.unicode() > 0x7F) return std::nullopt;
    if (!isDecimalSyntax(trimmed.toStdString())) return std::nullopt;
    // from_chars takes neither a leading '+' nor a bare leading '.'; normalise both.
    bool negative = false;
    if (trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-'))) {
        negative = trimmed.startsWith(QLatin1Char('-'));
        // The sign is put back on the result at the end, so "-.5" becomes "0.5" here and reads as
        // -0.5.
        trimmed.remove(0, 1);
    }
    if (trimmed.startsWith(QLatin1Char('.'))) trimmed.prepend(QLatin1Char('0'));
    const std::string s = trimmed.toStdString();
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Overflow such as "1e400" fails here, through from_chars' error or a non-finite value.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<qint64> parseIntegerText(const QString& text) {
    const QString trimmed = text.trimmed();
    for (QChar c : trimmed)
        if (c.unicode() > 0x7F) return std::nullopt;
    std::string s = trimmed.toStdString();
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+') start = 1;  // from_chars takes '-' but not '+'
    if (start == s.size()) return std::nullopt;
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // With the '+' skipped, from_chars would accept the '-' that follows and read "+-5" as -5.
    if (start == 1 && s.size() > 1 && s[1] == '-') return std::nullopt;  // "+-5"
    return value;
}
