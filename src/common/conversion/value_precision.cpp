#include "common/conversion/value_precision.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

}  // namespace

int getValuePrecision(const QString& stepText) {
    if (stepText == QLatin1String("1.0")) return -1;
    const qsizetype dot = stepText.indexOf(QLatin1Char('.'));
    if (dot < 0) return -1;
    qsizetype next = stepText.indexOf(QLatin1Char('.'), dot + 1);
    if (next < 0) next = stepText.size();
    return int(next - dot - 1);
}

QString setValuePrecision(double value, int precision) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const int decimals = std::max(precision, 0);
    const double magnitude = std::fabs(value);

    // Write the magnitude exactly: a double whose lowest mantissa bit is 2^-k has exactly k
    // decimals, so that many digits involve no rounding. The tie rule is then applied to the
    // exact digits below, which printf-style rounding (ties to even) would get wrong.
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int exactDigits = std::clamp(53 - exponent, 0, 1074);
    const int digits = std::max(exactDigits, decimals + 1);
    std::string text(size_t(340 + digits), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::fixed, digits);
    text.resize(size_t(result.ptr - text.data()));

    // Keep `decimals` digits after the point; round the magnitude up when the first dropped
    // digit is 5 or more (the digits are exact, so this is half away from zero).
    const std::size_t point = text.find('.');
    const bool roundUp = text[point + 1 + decimals] >= '5';
    text.resize(decimals > 0 ? point + 1 + decimals : point);
    if (roundUp) {
        int i = int(text.size()) - 1;
        for (; i >= 0; --i) {
            if (text[i] == '.') continue;
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                break;
            }
        }
        if (i < 0) text.insert(text.begin(), '1');
    }
    if (value < 0) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString decimalText(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.'))) text += QLatin1String(".0");
    return text;
}
