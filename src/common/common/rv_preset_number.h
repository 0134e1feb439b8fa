#pragma once

#include <QString>

// The label of a preset position: bank (index / 4 + 1, two digits at least), "-", and the letter
// A to D of the position in its bank. 0 gives "01-A", 239 gives "60-D"; a position outside
// 0..239 gives the empty text.
QString getPresetNumberWithIndex(int index);
