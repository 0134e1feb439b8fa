#include "common/conversion/value_conversion.h"

#include "common/conversion/conversion_rules.h"
#include "common/conversion/number_text.h"
#include "common/conversion/value_precision.h"

#include <cmath>
#include <optional>

namespace {

// Special values such as 0.09 and 20.1 have no exact binary form, and the pedal echoes every
// value as a 32-bit float. Comparing in single precision lets the value that came back show
// the same word as the value that was sent.
bool isSpecialValue(double value, double special) {
    return static_cast<float>(value) == static_cast<float>(special);
}

QString specialText(const ConversionRule& rule) {
    return rule.translated ? translateConversionText(rule.specialText) : rule.specialText;
}

// The list position of `value` (its integer part, toward zero), or none when it lies outside
// the list; such values show as plain numbers so they stay visible.
std::optional<qsizetype> listPosition(double value, qsizetype count) {
    if (!std::isfinite(value)) return std::nullopt;
    const double position = std::trunc(value);
    if (position < 0 || position >= double(count)) return std::nullopt;
    return qsizetype(position);
}

QString wholeNumberText(double value) {
    if (std::fabs(value) < 1e18) return QString::number(qint64(value));
    return setValuePrecision(value, 0);
}

double readNumber(const QString& text) { return parseDecimalText(text).value_or(0.0); }

}  // namespace

QString getControlsConversionValue(const QString& code, double value, int precision) {
    const ConversionRule& rule = conversionRule(code);
    const auto number = [&] { return setValuePrecision(value, precision); };
    switch (rule.kind) {
    case ConversionKind::Plain:
        return number();
    case ConversionKind::Suffix:
    case ConversionKind::SuffixCut:
        return number() + rule.suffix;
    case ConversionKind::Special:
        return isSpecialValue(value, rule.special) ? specialText(rule) : number() + rule.suffix;
    case ConversionKind::OffAtZero:
        return std::isfinite(value) && std::trunc(value) == 0 ? QStringLiteral("Off") : number();
    case ConversionKind::OneBased:
        // Counts from 1 and ignores the precision.
        return std::isfinite(value) ? wholeNumberText(std::trunc(value) + 1) : number();
    case ConversionKind::Pan:
        if (value == 0) return QStringLiteral("Center");
        if (value < 0) return QLatin1Char('L') + number();  // keeps the minus: "L-25"
        if (value > 0) return QLatin1Char('R') + number();
        return number();
    case ConversionKind::List:
        if (const auto position = listPosition(value, rule.entries.size()))
            return rule.entries.at(*position);
        return number();
    }
    return number();
}

double getControlsConversionValueNumber(const QString& code, const QString& text) {
    const ConversionRule& rule = conversionRule(code);
    switch (rule.kind) {
    case ConversionKind::Plain:
        return readNumber(text);
    case ConversionKind::Suffix: {
        QString rest = text;
        return readNumber(rest.remove(rule.strip));
    }
    case ConversionKind::SuffixCut: {
        const qsizetype cut = text.indexOf(rule.strip);
        return readNumber(cut < 0 ? text : text.left(cut));
    }
    case ConversionKind::Special: {
        if (text == specialText(rule)) return rule.special;
        QString rest = text;
        return readNumber(rest.remove(rule.strip));
    }
    case ConversionKind::OffAtZero:
        return text == QLatin1String("Off") ? 0.0 : readNumber(text);
    case ConversionKind::OneBased: {
        const auto counted = parseIntegerText(text);
        return counted ? double(*counted) - 1 : -1.0;
    }
    case ConversionKind::Pan: {
        if (text == QLatin1String("Center")) return 0.0;
        QString rest = text;
        return readNumber(rest.remove(QLatin1Char('L')).remove(QLatin1Char('R')));
    }
    case ConversionKind::List: {
        const qsizetype position = rule.entries.indexOf(text);
        return position >= 0 ? double(position) : readNumber(text);
    }
    }
    return readNumber(text);
}
