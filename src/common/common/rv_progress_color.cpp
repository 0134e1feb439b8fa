/*
 * Looks a category name up in a fixed table of name aliases, where each row gives two ARGB
 * colours, and returns that pair or a three-colour fallback.
 */
#include "common/common/rv_progress_color.h"

#include <array>
#include <initializer_list>

namespace {

struct ColourRow {
    std::initializer_list<const char*> names;
    std::uint32_t half;
    std::uint32_t full;
};

// The chain writes the FX categories with a blank, the catalogue may write them without.
const std::array<ColourRow, 12> kRows{{
    {{"AMP"}, 0x804DE1FF, 0xFF4DE1FF},
    {{"IR", "CAB"}, 0x80FFF04D, 0xFFFFF04D},
    {{"EQ"}, 0x804DFF79, 0xFF4DFF79},
    {{"DRV"}, 0x80FF524D, 0xFFFF524D},
    {{"DYN"}, 0x804DF0FF, 0xFF4DF0FF},
    {{"FREQ"}, 0x8079FF4C, 0xFF79FF4C},
    {{"RVB"}, 0x804DFFDB, 0xFF4DFFDB},
    {{"FX LOOP", "FX SND", "FX RTN", "FXLOOP", "FXSND", "FXRTN"}, 0x80C2EDF2, 0xFFC2EDF2},
    {{"VOL"}, 0x80F64DFF, 0xFFF64DFF},
    {{"MOD"}, 0x804D79FF, 0xFF4D79FF},
    {{"WAH"}, 0x80FF4C91, 0xFFFF4C91},
    {{"DLY"}, 0x806A4DFF, 0xFF6A4DFF},
}};

}  // namespace

// Rows are searched in table order and the first exact name wins; "FX SND" and "FXSND" give the
// same pair, while "amp" in lower case gives the fallback.
std::vector<std::uint32_t> getProgressColor(const QString& categoryName) {
    for (const ColourRow& row : kRows)
        for (const char* name : row.names)
            if (categoryName == QLatin1String(name)) return {row.half, row.full};
    return {0xFFFFCC80, 0xFFFFE0B2, 0xFFFFB74D};
}
