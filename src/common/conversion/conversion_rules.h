#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The pedal's conversion codes: each knob names one, and it says how the knob's raw value
// reads on screen. Every code maps to one rule of a few kinds; the codes and their parameters
// are data (conversion_rules.cpp), so adding a code adds a row, not a branch.

enum class ConversionKind {
    Plain,      // the number
    Suffix,     // the number and a unit; reading back removes every `strip`
    SuffixCut,  // the number and a unit; reading back keeps the text before the first unit
    Special,    // one value shows a word, the rest the number and a unit
    OffAtZero,  // integer part 0 shows "Off"
    OneBased,   // the integer part counted from 1 ("Head 1" for 0)
    Pan,        // "Center", "L" or "R" and the number
    List,       // a name picked by the integer part
};

struct ConversionRule {
    ConversionKind kind = ConversionKind::Plain;
    QString suffix;          // Suffix, SuffixCut, Special: appended to the number
    QString strip;           // Suffix, Special: removed when reading back; SuffixCut: cut at
    double special = 0;      // Special: the value that shows `specialText`
    QString specialText;     // Special; a text-table key when `translated`
    bool translated = false; // Special: `specialText` is shown in the current language
    QStringList entries;     // List
};

// The rule of a code (compared whole and case-sensitive); the Plain rule for every text that
// names no rule.
const ConversionRule& conversionRule(const QString& code);

// The entries of a list code; empty for every other code.
QStringList conversionListEntries(const QString& code);

// Every code that has a rule of its own, for tests and tools.
QStringList conversionCodes();

// The translation used by the one language-dependent text ("Mute"). The text tables live in a
// layer above this one; the application installs the lookup. Until then texts show as keyed.
void setConversionTranslator(std::function<QString(const QString&)> translate);
QString translateConversionText(const QString& key);
