#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The colours of a module category, as ARGB values (QColor::fromRgba takes them): a
// half-transparent and an opaque shade of the category's hue, or three orange shades for a name
// the table lacks. Slider tracks use the whole list as a gradient; titles and value texts take
// the last colour. Names are compared whole and case-sensitive.
std::vector<std::uint32_t> getProgressColor(const QString& categoryName);
