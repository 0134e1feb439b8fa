/*
 * Checks and filters for the names typed into the alerts' fields. An edit first passes
 * limitLength, then a character filter: the IR field is emptied by a bad character, while preset
 * fields drop it. readsBack separately decides whether a finished name can be stored as it stands.
 */
#include "rv_components/alerts/name_rules.h"

#include "common/l10n/rv_translator.h"

namespace name_rules {

namespace {

// Printable ASCII 0x20..0x7E without '$' and '/'; isValidString and fileNameFilter share it, so
// both admit the same characters.
bool inFileNameSet(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && u <= 0x7E && u != u'$' && u != u'/';
}

}  // namespace

bool isValidString(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name)
        if (!inFileNameSet(c)) return false;
    return true;
}

// The lowered text is compared exactly with `extension`, so callers pass it in lower case: "a.WAV"
// matches "wav" but not "WAV". An empty list gives true.
bool checkFileLegality(const QStringList& names, const QString& extension) {
    for (const QString& name : names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot < 0 ? name : name.mid(dot + 1);
        if (ext.toLower() != extension) return false;
    }
    return true;
}

// True when `edited` is `previous` with characters put in and none taken out.
bool isPureInsertion(const QString& previous, const QString& edited) {
    if (edited.size() < previous.size()) return false;
    // Counts the common prefix, then the common suffix within what the prefix leaves of
    // `previous`, so the two never overlap; e.g. "abc" to "aXbc": prefix 1, suffix 2, sum 3, an
    // insertion.
    qsizetype prefix = 0;
    while (prefix < previous.size() && previous[prefix] == edited[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < previous.size() - prefix &&
           previous[previous.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    return prefix + suffix == previous.size();
}

QString limitLength(const QString& previous, const QString& edited, int limit) {
    if (edited.size() <= limit) return edited;
    // Typing into a full field changes nothing, wherever the cursor is; a paste over a
    // selection keeps what fits.
    if (previous.size() >= limit && isPureInsertion(previous, edited)) return previous;
    // E.g. limit 16, a 10-character field and a paste making 20: the first 16 are kept.
    return edited.left(limit);
}

QString fileNameFilter(const QString& previous, const QString& edited) {
    const QString limited = limitLength(previous, edited, kNameLength);
    for (QChar c : limited)
        if (!inFileNameSet(c)) return QString();
    return limited;
}

QString printableFilter(const QString& previous, const QString& edited, int limit) {
    QString out;
    for (QChar c : limitLength(previous, edited, limit))
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7F) out.append(c);
    return out;
}

bool readsBack(const QString& text, int limit) {
    if (text.size() > limit) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

QString lengthHint() {
    return rvTr(QStringLiteral("Max. ")) + QString::number(kNameLength) +
           rvTr(QStringLiteral("characters"));
}

}  // namespace name_rules
