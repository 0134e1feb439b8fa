/*
 * Builds, on first use, one hash that maps each value-to-text code to its conversion rule, taken
 * from two hand-written tables. Numeric rows share one rule across several codes, and list rows
 * give a code its list of entry texts. Lookups return a rule by reference, or a default rule for
 * an unknown code. A separate settable function translates value texts and returns them unchanged
 * while none is set.
 */
#include "common/conversion/conversion_rules.h"

#include <QHash>

namespace {

// The unit is what is shown and, unless strip is given, also what is removed when text is read
// back; suffix(" cents", "cents") shows " cents" but strips only "cents".
ConversionRule suffix(const char* unit, const char* strip = nullptr) {
    ConversionRule r;
    r.kind = ConversionKind::Suffix;
    r.suffix = QString::fromUtf8(unit);
    r.strip = QString::fromUtf8(strip ? strip : unit);
    return r;
}

// Sets the same unit for showing and stripping as suffix(unit) does; the two differ only in their
// kind.
ConversionRule suffixCut(const char* unit) {
    ConversionRule r;
    r.kind = ConversionKind::SuffixCut;
    r.suffix = r.strip = QString::fromUtf8(unit);
    return r;
}

// Besides the unit, stores one value that gets its own text; translated is true only for the "116"
// row below.
ConversionRule special(double value, const char* text, const char* unit, bool translated = false) {
    ConversionRule r;
    r.kind = ConversionKind::Special;
    r.special = value;
    r.specialText = QString::fromUtf8(text);
    r.translated = translated;
    r.suffix = r.strip = QString::fromUtf8(unit);
    return r;
}

// For kinds that need no unit or entries; their other fields keep the defaults of a fresh rule.
ConversionRule ofKind(ConversionKind kind) {
    ConversionRule r;
    r.kind = kind;
    return r;
}

// One rule is copied to every code listed; for example, "164 165" gives ValToStr_164 and
// ValToStr_165 the same degree rule.
struct NumericRow {
    const char* codes;  // three-digit numbers after "ValToStr_", blank-separated
    ConversionRule rule;
};

// A code that begins with "0x" is used whole; any other gets the "ValToStr_" prefix, so "001"
// becomes ValToStr_001.
struct ListRow {
    const char* code;  // "ValToStr_" + this, or a whole code
    QStringList entries;
};

// Hands back the static array, with its length through count; the array lives for the whole run,
// so the pointer stays valid.
const NumericRow* numericRows(std::size_t& count) {
    static const NumericRow rows[] = {
        // Filter corners: the lowest and the highest step of the range switch the filter off.
        {"022", special(19, "Off", "Hz")},
        {"023", special(20001, "Off", "Hz")},
        {"152", special(0.09, "Off", "Hz")},
        {"025 040 063 064 065 066 115 130 136 150", suffix("ms")},
        {"030 163", suffixCut("%")},
        {"164 165", suffixCut("°")},
        {"032 033 034 035 137 072 078 105 106 107 108 142 144 147 156", suffix("Hz")},
        {"039 057 058 061 062 070 101 126 140 167", suffix("dB")},
        // The bottom of a level range mutes; the only value text shown in the user's language.
        {"116", special(-61, "Mute", "dB", true)},
        {"059 060", special(20.1, "Limit", ":1")},
        {"043", ofKind(ConversionKind::OffAtZero)},
        {"047", ofKind(ConversionKind::OneBased)},
        // Shown with a blank before the unit; reading back removes the word only.
        {"088", suffix(" cents", "cents")},
        {"117", ofKind(ConversionKind::Pan)},
    };
    count = std::size(rows);
    return rows;
}

// Works like numericRows, for the list rows.
const ListRow* listRows(std::size_t& count) {
    static const ListRow rows[] = {
        // Note divisions: the code a sync switch gives its partner knob.
        {"0x99999999", {"1/1", "1/2", "1/2D", "1/2T", "1/4", "1/4D", "1/4T", "1/8", "1/8D", "1/8T", "1/16"}},
        {"000", {"Off", "On"}},
        {"001", {"Clean", "Fat", "Tweed"}},
        {"002", {"Normal", "Bold"}},
        {"003", {"Mid Gain", "Harmony"}},
        {"004", {"Cool", "Hot"}},
        {"005", {"V1", "V2"}},
        {"006", {"I", "II", "III"}},
        {"007", {"Old", "New"}},
        {"008", {"L", "H"}},
        {"009", {"L", "M", "T"}},
        {"010", {"Rock", "Jazz"}},
        {"011", {"Edge", "Crunch"}},
        {"012", {"Normal", "Thick"}},
        {"013", {"Rough", "Smooth"}},
        {"014", {"Open", "Focused"}},
        {"015", {"Mark IIC+", "Mark IV", "Extreme"}},
        {"016", {"220Hz", "450Hz", "800Hz", "1.6kHz", "3kHz"}},
        {"018", {"Triode", "Pentode"}},
        {"024", {"Dyn 57", "Dyn 421", "Rib 121", "Rib 160", "Con 87", "Con 414", "Mix 1", "Mix 2", "Mix 3", "Mix 4"}},
        {"027", {"Delay", "Chorus"}},
        {"031", {"Past", "Present", "Future"}},
        {"036", {"None", "Left", "Right", "Both"}},
        {"037", {"Off", "100Hz", "200Hz", "400Hz"}},
        {"038", {"33kHz", "8kHz", "4kHz", "2kHz"}},
        {"041", {"Crunch", "Lead"}},
        {"042", {"LP", "HP"}},
        {"044", {"CompCut", "FM", "Vintage"}},
        {"045", {"Standard", "MOSFET"}},
        {"048", {"Off", "Clean", "OD", "Dist"}},
        {"049", {"Natural", "Modern", "Vintage"}},
        {"050", {"Vintage", "Modern"}},
        {"052", {"Cut", "Boost", "Flat"}},
        {"053", {"Raw", "Thin", "Fat"}},
        {"054", {"I", "II"}},
        {"055", {"Comp", "Limit"}},
        {"069", {"Standard", "Jumbo", "Enhanced", "Piezo"}},
        {"073", {"Guitar", "Bass"}},
        {"074", {"LP", "BP", "HP", "Mix"}},
        {"075", {"Up", "Down"}},
        {"076", {"Sine", "Triangle", "Square", "Saw", "Ramp", "Random"}},
        {"077", {"0°", "45°", "90°", "135°", "180°"}},
        {"079", {"A", "I", "E", "O", "U", "Random"}},
        {"081", {"Normal", "High"}},
        {"082", {"Slow", "Fast"}},
        {"087", {"Mono", "Poly"}},
        {"090", {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
        {"091", {"Major", "Minor"}},
        {"092", {"-Oct", "-7th", "-6th", "-5th", "-4th", "-3rd", "-2nd", "+2nd", "+3rd", "+4th", "+5th", "+6th", "+7th", "+Oct"}},
        {"095", {"Line", "Exp"}},
        {"096", {"1930s Carbon", "1930s Dynamic", "1940s Dynamic"}},
        {"097", {"50Hz", "100Hz", "200Hz", "300Hz", "400Hz"}},
        {"098", {"Shelf", "Bell"}},
        {"099", {"400Hz", "800Hz", "1.5kHz", "3kHz", "5kHz"}},
        {"100", {"5kHz", "7kHz", "10kHz", "12.5kHz", "15kHz"}},
        {"103", {"3kHz", "4kHz", "5kHz", "8kHz", "10kHz", "12kHz"}},
        {"109", {"Off", "Dyn57", "Dyn58", "Dyn421", "Dyn16", "Dyn112", "Dyn609", "ConU67", "Con87A", "Con U87", "Rib 121"}},
        {"111", {"Mono", "Stereo"}},
        {"112", {"Chorus", "Vibrato"}},
        {"113", {"Sine", "Triangle", "Square", "Sawtooth"}},
        {"114", {"F1", "F2"}},
        {"119", {"Neutral", "Aggressive", "Classic"}},
        {"120", {"Shallow", "Deep"}},
        {"123", {"Warm", "Sharp"}},
        {"127", {"1", "2", "3", "4"}},
        {"128", {"LP", "BP", "HP"}},
        {"129", {"Normal", "Scoop", "Edge"}},
        {"133", {"-2 Oct", "-1 Oct", "+1 Oct", "+2 Oct", "+/-1Oct", "+/-2Oct"}},
        {"139", {"6L6", "EL34", "EL84", "6V6", "KT66", "KT88", "6550"}},
        {"141", {"Lo Cut", "Lo Shelf", "Peak"}},
        {"143", {"Lo Shelf", "Peak"}},
        {"145", {"Hi Shelf", "Peak"}},
        {"146", {"Hi Cut", "Hi Shelf", "Peak"}},
        {"148", {"Mono (L)", "Mono (R)", "Stereo"}},
        {"149", {"1", "2", "3", "4", "5"}},
        {"151", {"Line", "Exp", "Log"}},
        {"153", {"Dyn 421", "Rib 160", "Con 87", "Mix"}},
        {"154", {"Input L", "Input R", "FX RTN L", "FX RTN R", "Prev FX", "USB Out 3", "USB Out 4", "USB Out 5", "USB Out 6", "USB Out 7", "USB Out 8"}},
        {"155", {"Major", "Minor", "H. Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian"}},
        {"157", {"Center", "Near Center", "Cap Edge", "Cone", "Near Edge", "Edge"}},
        {"166", {"Normal", "Invert"}},
        {"168", {"5751", "12AT7", "12AU7", "12AX7A", "12AX7B"}},
        {"169", {"5881", "6550", "6V6", "6L6GC", "EL34", "EL84", "KT66", "KT77", "KT88"}},
        {"173", {"-Oct", "-11", "-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "-50 cents", "-20 cents", "0", "+20 cents", "+50 cents", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "+Oct", "+Oct & 5th", "+2Oct"}},
        {"174", {"Glitch", "1/4", "1/8D", "1/8"}},
        {"175", {"Short", "Medium", "Long"}},
        {"176", {"A", "B", "C", "D", "Transparent"}},
        {"185", {"None", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
        {"186", {"Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian"}},
    };
    count = std::size(rows);
    return rows;
}

const QHash<QString, ConversionRule>& ruleTable() {
    // The lambda runs once, at the first lookup; the language guarantees that this initialisation
    // runs only once even when several threads call at the same time.
    static const QHash<QString, ConversionRule> table = [] {
        QHash<QString, ConversionRule> t;
        const QString prefix = QStringLiteral("ValToStr_");
        std::size_t n = 0;
        const NumericRow* numeric = numericRows(n);
        // Codes are split on blanks and empty parts are dropped, so a doubled blank in a row adds
        // no bad code.
        for (std::size_t i = 0; i < n; ++i)
            for (const QString& number :
                 QString::fromLatin1(numeric[i].codes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                t.insert(prefix + number, numeric[i].rule);
        const ListRow* lists = listRows(n);
        for (std::size_t i = 0; i < n; ++i) {
            const QString code = QString::fromLatin1(lists[i].code);
            ConversionRule rule;
            rule.kind = ConversionKind::List;
            // Only the kind and the entries are set; every other field keeps the default of a
            // fresh rule.
            rule.entries = lists[i].entries;
            // QHash::insert replaces an existing key, so a code given by a list row after a
            // numeric row would keep the list rule.
            t.insert(code.startsWith(QLatin1String("0x")) ? code : prefix + code, rule);
        }
        return t;
    }();
    return table;
}

// Starts empty; setConversionTranslator fills it, and until then translateConversionText passes
// texts through unchanged.
std::function<QString(const QString&)>& translator() {
    static std::function<QString(const QString&)> translate;
    return translate;
}

}  // namespace

// An unknown code gets a default-constructed static rule. Both that rule and the table are static,
// so the returned reference stays valid for the whole run.
const ConversionRule& conversionRule(const QString& code) {
    static const ConversionRule plain;
    const auto& table = ruleTable();
    const auto it = table.constFind(code);
    return it == table.constEnd() ? plain : it.value();
}

// Example: "ValToStr_001" gives Clean, Fat, Tweed, while "ValToStr_022", which has a Special rule,
// and any unknown code give an empty list.
QStringList conversionListEntries(const QString& code) {
    const ConversionRule& rule = conversionRule(code);
    return rule.kind == ConversionKind::List ? rule.entries : QStringList();
}

QStringList conversionCodes() {
    // QHash keys come in no fixed order, so sorting makes the list stable; the "0x" code comes
    // first because '0' sorts before 'V'.
    QStringList codes = ruleTable().keys();
    codes.sort();
    return codes;
}

void setConversionTranslator(std::function<QString(const QString&)> translate) {
    // A later call replaces the earlier translator, and an empty function turns translation off
    // again.
    translator() = std::move(translate);
}

QString translateConversionText(const QString& key) {
    const auto& translate = translator();
    // With no translator set, the key itself is returned; for example, "Mute" stays "Mute".
    return translate ? translate(key) : key;
}
