#pragma once

#include <optional>

// The shared text sizes of the main window. They start at their base values (a settings window
// keeps those) and are fixed once, by the connection page, from the stored "font_size".
inline double fontSize12 = 12;
inline double fontSize13 = 13;
inline double fontSize14 = 14;
inline double fontSize16 = 16;
inline double fontSize20 = 20;
inline double fontSize22 = 22;
inline double fontSize26 = 26;
inline double fontSizeOffset = 0;

// The offset that a stored "font_size" selects: 0 gives +2, 1 or none 0, 2 gives -2, anything
// else 0.
double fontSizeOffsetFor(std::optional<int> storedFontSize);

// Sets the offset and every size to its base value plus the offset, and lets the shared
// widgets take the same sizes.
void applySharedTextSizes(std::optional<int> storedFontSize);
