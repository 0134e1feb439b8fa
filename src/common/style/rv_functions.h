#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <utility>

// The footswitch functions the pedal stores, by name, in the order the menus list them (the
// numbers are the pedal's own and are not in numeric order; 9, 10 and 13 to 17 have no name).
inline constexpr std::array<std::pair<const char*, int>, 14> kFSMapFunc{{
    {"None", 0},
    {"CTRL 1", 1},
    {"CTRL 2", 2},
    {"CTRL 3", 3},
    {"CTRL 4", 4},
    {"TapTempo", 8},
    {"LOOPER", 5},
    {"DRUM ON/OFF", 6},
    {"Drum Preset-", 19},
    {"Drum Preset+", 18},
    {"TUNER", 7},
    {"Exp 1 A/B", 20},
    {"Preset-", 12},
    {"Preset+", 11},
}};

// The name of the first function with that number, or "error".
QString getFsFuncNameWithValue(int number);
// The number of the function with exactly that name (case-sensitive), or -2.
int getFsValueWithName(const QString& name);

// The music styles a preset can be given, in the order of the style menus.
const QStringList& styleNameList();
