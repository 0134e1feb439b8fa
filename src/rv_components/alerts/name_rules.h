#pragma once

#include <QString>
#include <QStringList>

// The rules for names typed or chosen in the alerts. The pedal keeps preset and IR names in
// fixed fields of printable ASCII (16 characters plus a terminating zero; a style 9 plus
// zero), so the fields admit only what those read back.
namespace name_rules {

inline constexpr int kNameLength = 16;
inline constexpr int kStyleLength = 9;

// The file-name character set: letters A-Z a-z, digits, the blank and the signs
// ~ ! @ # % . & ^ * , ? _ + - ' " ( ) ; : < = > [ ] \ ` { } |  (printable ASCII without "$"
// and "/"). True when `name` is at least one character long and made of it only.
bool isValidString(const QString& name);

// True when every name's text after its last "." (the whole name without one), in lower
// case, is `extension`.
bool checkFileLegality(const QStringList& names, const QString& extension);

// The length limit of a field, applied to an edit before its filter: characters put into a
// full field leave it as it was; any other too long edit keeps its first `limit` characters.
QString limitLength(const QString& previous, const QString& edited, int limit);

// The IR name field: an edit that leaves any character outside the file-name set empties it.
QString fileNameFilter(const QString& previous, const QString& edited);
// Preset names and styles: characters outside 0x20..0x7F are dropped, one by one.
QString printableFilter(const QString& previous, const QString& edited, int limit);

// What the pedal's name fields give back unchanged: at most `limit` characters, each printable
// ASCII (0x20..0x7E). The empty text counts (it reads back as empty).
bool readsBack(const QString& text, int limit);

// "Max. 16characters" in the current language: the length hint and the refusal of a name.
QString lengthHint();

}  // namespace name_rules
