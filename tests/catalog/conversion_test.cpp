// Value texts of the conversion codes, both ways, and the decimals they are written with.
#include "common/conversion/conversion_rules.h"
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct PrecisionCase {
    double value;
    int precision;
    const char* text;
};

// Rows are rounded on the double's exact binary value, with halves going away from zero. 0.125 is
// stored exactly and becomes 0.13, while 2.675 is stored slightly below its half and becomes 2.67.
// At one decimal, 999.96 carries into a new digit and gives 1000.0, and 1e20 must print every
// digit rather than an exponent.
TEST(SetValuePrecision, RoundsHalfAwayFromZeroOnTheExactValue) {
    // A negative precision gives whole-number text, as 0 does: 0.5 at -1 gives "1" and 350 at -1
    // stays "350", so it does not round to tens.
    const PrecisionCase cases[] = {
        {2.5, 0, "3"},        {-2.5, 0, "-3"},      {0.5, -1, "1"},      {-0.5, -1, "-1"},
        {1.5, -3, "2"},       {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"},
        // Not ties in binary: 2.675 and 9.995 lie just below their halves.
        {2.675, 2, "2.67"},   {9.995, 2, "9.99"},   {0.1 + 0.2, 1, "0.3"},
        {12.5, -1, "13"},     {12.5, 1, "12.5"},    {350, -1, "350"},    {999.96, 1, "1000.0"},
        {-999.5, 0, "-1000"}, {7.25, 2, "7.25"},    {4, 3, "4.000"},     {1e20, 0, "100000000000000000000"},
        {5e-324, 2, "0.00"},  {1e-7, 8, "0.00000010"},
        // Signs of zero: an exact zero has none, a negative rounded to zero keeps it.
        {0.0, 1, "0.0"},      {-0.0, 1, "0.0"},     {-0.0, -1, "0"},     {-0.04, 1, "-0.0"},
        {-0.4, -1, "-0"},
    };
    // The streamed value and precision name the failing row, because a table loop would otherwise
    // report only the line of the EXPECT.
    for (const auto& c : cases)
        EXPECT_EQ(setValuePrecision(c.value, c.precision), QString::fromLatin1(c.text))
            << c.value << " with " << c.precision;
}

// The precision argument has no effect on these texts, and negative infinity keeps its sign.
TEST(SetValuePrecision, NonFiniteValuesHaveATextOfTheirOwn) {
    EXPECT_EQ(setValuePrecision(kNaN, 2), "nan");
    EXPECT_EQ(setValuePrecision(kInf, 0), "inf");
    EXPECT_EQ(setValuePrecision(-kInf, 1), "-inf");
}

// A step text's precision is the count of digits after its first dot, so "1.2.3" gives 1 and "3."
// gives 0. A text with no dot, the empty text, and "1.0" all give -1, the whole-number precision,
// while "2.0" and "10.0" keep one decimal.
TEST(ValuePrecision, StepTextsGiveTheirDecimals) {
    const std::pair<const char*, int> cases[] = {
        {"1.0", -1}, {"5", -1}, {"", -1}, {"2.0", 1}, {"10.0", 1}, {"0.5", 1}, {"0.25", 2},
        {"0.05", 2}, {"0.0001", 4}, {"1.2.3", 1}, {"3.", 0},
    };
    for (const auto& [text, decimals] : cases) EXPECT_EQ(getValuePrecision(text), decimals) << text;
}

// decimalText writes the shortest fixed text that reads back as the same double and always has at
// least one decimal. So 1 becomes "1.0", 1e-7 stays out of exponent form, and 0.1 + 0.2 needs all
// seventeen significant digits.
TEST(ValuePrecision, StepsAreWrittenAsShortestFixedDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1, "1.0"}, {2, "2.0"}, {10, "10.0"}, {0.5, "0.5"}, {0.25, "0.25"}, {0.01, "0.01"},
        {0.0001, "0.0001"}, {1e-7, "0.0000001"}, {0.1 + 0.2, "0.30000000000000004"}, {-3, "-3.0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(decimalText(value), QString::fromLatin1(text));
    // The step text and the precision together: whole steps above 1 show one decimal.
    EXPECT_EQ(getValuePrecision(decimalText(1)), -1);
    EXPECT_EQ(getValuePrecision(decimalText(2)), 1);
    // The text "0.0001" yields four digits, so a small step keeps its full resolution in the
    // displayed value.
    EXPECT_EQ(getValuePrecision(decimalText(0.0001)), 4);
}

struct ForwardCase {
    const char* code;
    double value;
    int precision;
    const char* text;
};

TEST(ConversionForward, EveryRuleKindAndSpecialValue) {
    const ForwardCase cases[] = {
        // Plain, for unlisted codes and any other text.
        {"ValToStr_021", 7.25, 2, "7.25"},
        {"ValToStr_071", 3.5, -1, "4"},
        {"ValToStr_000000", 42, -1, "42"},
        {"valtostr_025", 350, -1, "350"},  // codes are case-sensitive
        {"", 1.5, 1, "1.5"},
        // Units.
        {"ValToStr_025", 350, -1, "350ms"},
        {"ValToStr_025", 12.5, 1, "12.5ms"},
        {"ValToStr_150", 20, -1, "20ms"},
        {"ValToStr_032", 440, -1, "440Hz"},
        {"ValToStr_156", 4.5, 1, "4.5Hz"},
        {"ValToStr_039", -0.0, 1, "0.0dB"},
        {"ValToStr_167", -6, -1, "-6dB"},
        {"ValToStr_088", 12, -1, "12 cents"},
        {"ValToStr_030", 50, -1, "50%"},
        {"ValToStr_163", 99.5, 1, "99.5%"},
        {"ValToStr_164", 90, -1, "90°"},
        {"ValToStr_165", 45, -1, "45°"},
        // Special values.
        {"ValToStr_022", 19, -1, "Off"},
        {"ValToStr_022", 20, -1, "20Hz"},
        {"ValToStr_023", 20001, -1, "Off"},
        {"ValToStr_023", 20000, -1, "20000Hz"},
        {"ValToStr_152", 0.09, 2, "Off"},
        {"ValToStr_152", 0.1, 2, "0.10Hz"},
        {"ValToStr_059", 20.1, 1, "Limit"},
        {"ValToStr_059", 4, -1, "4:1"},
        {"ValToStr_060", 20.1, 1, "Limit"},
        {"ValToStr_060", 20, 1, "20.0:1"},
        {"ValToStr_116", -61, 1, "Mute"},
        {"ValToStr_116", -60.5, 1, "-60.5dB"},
        // Off at an integer part of zero.
        {"ValToStr_043", 0.7, -1, "Off"},
        {"ValToStr_043", -0.7, -1, "Off"},
        {"ValToStr_043", 5, -1, "5"},
        // Counted from one, whatever the precision.
        {"ValToStr_047", 0, -1, "1"},
        {"ValToStr_047", 3.9, 2, "4"},
        // Pan.
        {"ValToStr_117", 0, -1, "Center"},
        {"ValToStr_117", -0.0, -1, "Center"},
        {"ValToStr_117", -25, -1, "L-25"},
        {"ValToStr_117", 25, -1, "R25"},
        // Lists, by the integer part.
        {"ValToStr_090", 1.9, -1, "C#"},
        {"ValToStr_090", 11, -1, "B"},
        {"ValToStr_000", 1, -1, "On"},
        {"ValToStr_173", 14, -1, "0"},
        {"ValToStr_186", 6, -1, "Locrian"},
        {"0x99999999", 4, -1, "1/4"},
        {"0x99999999", 10, -1, "1/16"},
        {"ValToStr_090", -0.5, -1, "C"},
        // Outside the list the value stays visible as a number.
        {"ValToStr_090", 12, -1, "12"},
        {"ValToStr_090", -1, -1, "-1"},
        {"0x99999999", 11.5, 1, "11.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getControlsConversionValue(c.code, c.value, c.precision), QString::fromUtf8(c.text))
            << c.code << " " << c.value;
}

// A float such as 20.1f widened to double differs from the literal 20.1 in its low digits. Both
// must still map to the special word.
TEST(ConversionForward, SpecialValuesMatchTheirSinglePrecisionEcho) {
    // The pedal echoes values as 32-bit floats; they must show the same word.
    EXPECT_EQ(getControlsConversionValue("ValToStr_059", double(20.1f), 1), "Limit");
    EXPECT_EQ(getControlsConversionValue("ValToStr_060", double(20.1f), 1), "Limit");
    EXPECT_EQ(getControlsConversionValue("ValToStr_152", double(0.09f), 2), "Off");
    EXPECT_EQ(getControlsConversionValue("ValToStr_022", double(19.0f), -1), "Off");
    EXPECT_EQ(getControlsConversionValue("ValToStr_116", double(-61.0f), -1), "Mute");
    // Neighbouring floats are not special.
    EXPECT_EQ(getControlsConversionValue("ValToStr_059", double(std::nextafter(20.1f, 30.f)), 1), "20.1:1");
    EXPECT_EQ(getControlsConversionValue("ValToStr_152", double(std::nextafter(0.09f, 1.f)), 2), "0.09Hz");
}

// A NaN must not be truncated, indexed into a list, or turned into Off or Center; it prints as
// plain "nan" for every kind.
TEST(ConversionForward, NonFiniteValuesNeverIndexOrTruncate) {
    for (const char* code : {"ValToStr_090", "ValToStr_047", "ValToStr_043", "0x99999999", "ValToStr_117"})
        EXPECT_EQ(getControlsConversionValue(code, kNaN, 1), "nan") << code;
    // With the precision omitted, one-based adds nothing to infinity. The unit is still appended
    // after "-inf", and pan still puts the L side letter before it.
    EXPECT_EQ(getControlsConversionValue("ValToStr_047", kInf), "inf");
    EXPECT_EQ(getControlsConversionValue("ValToStr_025", -kInf), "-infms");
    EXPECT_EQ(getControlsConversionValue("ValToStr_117", -kInf), "L-inf");
}

// The translator is global state and applies to the Mute word in both directions.
TEST(ConversionForward, MuteShowsInTheCurrentLanguage) {
    setConversionTranslator([](const QString& key) {
        return key == QLatin1String("Mute") ? QStringLiteral("静音") : key;
    });
    EXPECT_EQ(getControlsConversionValue("ValToStr_116", -61), QStringLiteral("静音"));
    EXPECT_EQ(getControlsConversionValueNumber("ValToStr_116", QStringLiteral("静音")), -61);
    // Only this text depends on the language.
    EXPECT_EQ(getControlsConversionValue("ValToStr_022", 19), "Off");
    // While a translator is active, the untranslated word no longer parses and falls back to 0,
    // the usual value for unreadable text.
    EXPECT_EQ(getControlsConversionValueNumber("ValToStr_116", "Mute"), 0);
    // Resetting with nullptr restores the English word and keeps the translator from reaching
    // later tests.
    setConversionTranslator(nullptr);
    EXPECT_EQ(getControlsConversionValue("ValToStr_116", -61), "Mute");
}

struct ReverseCase {
    const char* code;
    const char* text;
    double value;
};

// After trimming, the whole remaining text must parse as a decimal number. Trailing letters, hex,
// inf, nan, an overflowing exponent or the empty text all give 0. Units are stripped before
// parsing, and special words read back as their value. One-based parsing subtracts one and uses -1
// as its failure result for fractions or words. List matching is case-sensitive, so "a#" falls
// through to 0, while a bare number such as "7" is taken as that number.
TEST(ConversionReverse, EveryRuleKindAndSpecialValue) {
    const ReverseCase cases[] = {
        {"ValToStr_021", "7.25", 7.25},
        {"ValToStr_021", " -3 ", -3},
        {"ValToStr_021", "1e3", 1000},
        {"ValToStr_021", ".5", 0.5},
        {"ValToStr_021", "abc", 0},
        {"ValToStr_021", "12abc", 0},
        {"ValToStr_021", "0x10", 0},
        {"ValToStr_021", "inf", 0},
        {"ValToStr_021", "nan", 0},
        {"ValToStr_021", "1e999", 0},
        {"ValToStr_021", "", 0},
        {"ValToStr_025", "350ms", 350},
        {"ValToStr_025", "350", 350},
        {"ValToStr_025", "3ms5ms", 35},  // every unit is removed
        {"ValToStr_032", "440Hz", 440},
        {"ValToStr_039", "-6.5dB", -6.5},
        {"ValToStr_088", "12 cents", 12},
        {"ValToStr_088", "-7cents", -7},
        {"ValToStr_030", "50%", 50},
        {"ValToStr_030", "50", 50},
        {"ValToStr_030", "50%x%", 50},  // the text before the first unit
        {"ValToStr_164", "90°", 90},
        {"ValToStr_165", "45", 45},
        {"ValToStr_022", "Off", 19},
        {"ValToStr_022", "120Hz", 120},
        {"ValToStr_023", "Off", 20001},
        {"ValToStr_152", "Off", 0.09},
        {"ValToStr_152", "0.5Hz", 0.5},
        {"ValToStr_059", "Limit", 20.1},
        {"ValToStr_059", "4:1", 4},
        {"ValToStr_060", "8", 8},
        {"ValToStr_116", "Mute", -61},
        {"ValToStr_116", "-12dB", -12},
        {"ValToStr_043", "Off", 0},
        {"ValToStr_043", "5", 5},
        {"ValToStr_043", "off", 0},
        {"ValToStr_047", "4", 3},
        {"ValToStr_047", " 1 ", 0},
        {"ValToStr_047", "4.5", -1},
        {"ValToStr_047", "four", -1},
        {"ValToStr_117", "Center", 0},
        {"ValToStr_117", "L-25", -25},
        {"ValToStr_117", "R25", 25},
        {"ValToStr_117", "L25", 25},  // the side letters are only removed
        {"ValToStr_090", "A#", 10},
        {"ValToStr_090", "a#", 0},
        {"ValToStr_090", "7", 7},
        {"ValToStr_090", "neither", 0},
        {"ValToStr_127", "1", 0},  // the list comes before the number
        {"ValToStr_173", "0", 14},
        {"0x99999999", "1/8T", 9},
        {"0x99999999", "1/1", 0},
    };
    // EXPECT_DOUBLE_EQ allows a few ULPs of difference, so parsed texts such as "0.09" or "Limit"
    // compare equal to the literal doubles in the table.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(getControlsConversionValueNumber(c.code, QString::fromUtf8(c.text)), c.value)
            << c.code << " \"" << c.text << "\"";
}

// Among codes 000 to 186, 49 are numeric kinds other than Plain and 88 are lists. The hex-named
// list brings the total to 138, which conversionCodes must match exactly.
TEST(ConversionTable, HoldsEveryListedCodeOnce) {
    int numeric = 0, lists = 0;
    for (int n = 0; n <= 186; ++n) {
        // The number is zero-padded to three digits, so 7 becomes "ValToStr_007" and 186 becomes
        // "ValToStr_186".
        const QString code = QStringLiteral("ValToStr_%1").arg(n, 3, 10, QLatin1Char('0'));
        const ConversionKind kind = conversionRule(code).kind;
        if (kind == ConversionKind::List)
            ++lists;
        else if (kind != ConversionKind::Plain)
            ++numeric;
    }
    EXPECT_EQ(numeric, 49);
    EXPECT_EQ(lists, 88);
    // The hex-named list has entries 0 to 10, which matches "1/16" at 10 and the plain "11.5"
    // shown beyond it.
    EXPECT_EQ(conversionListEntries("0x99999999").size(), 11);
    EXPECT_EQ(conversionCodes().size(), 49 + 88 + 1);
    // A few entry counts, first and last lists included.
    EXPECT_EQ(conversionListEntries("ValToStr_000").size(), 2);
    EXPECT_EQ(conversionListEntries("ValToStr_173").size(), 31);
    EXPECT_EQ(conversionListEntries("ValToStr_186").size(), 7);
    // A numeric code returns an empty list, and the tests below use that emptiness to tell list
    // codes from the others.
    EXPECT_TRUE(conversionListEntries("ValToStr_025").isEmpty());
}

// Each entry must print as its own text and parse back to its index. A text repeated within one
// list therefore could not read back as both of its positions.
TEST(ConversionTable, EveryListEntryReadsBackAsItsPosition) {
    for (const QString& code : conversionCodes()) {
        const QStringList entries = conversionListEntries(code);
        for (int i = 0; i < entries.size(); ++i) {
            const QString text = getControlsConversionValue(code, i);
            EXPECT_EQ(text, entries.at(i)) << code.toStdString() << " " << i;
            EXPECT_EQ(getControlsConversionValueNumber(code, text), i) << code.toStdString() << " " << i;
        }
    }
}

// Precision -1 prints whole numbers, so the four values are whole numbers and must read back
// unchanged from their text.
TEST(ConversionTable, NumericCodesRoundTripTheirValues) {
    // Every numeric code reads back what it shows, for values other than its special one.
    for (const QString& code : conversionCodes()) {
        // List codes are skipped here because the previous test covers them entry by entry.
        if (!conversionListEntries(code).isEmpty()) continue;
        const ConversionKind kind = conversionRule(code).kind;
        for (double value : {1.0, 7.0, 250.0, -12.0}) {
            // One-based codes are tried only with the positive values.
            if (kind == ConversionKind::OneBased && value < 0) continue;
            const QString text = getControlsConversionValue(code, value, -1);
            EXPECT_EQ(getControlsConversionValueNumber(code, text), value)
                << code.toStdString() << " " << text.toStdString();
        }
    }
}

}  // namespace
