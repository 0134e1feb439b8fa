#pragma once

#include <span>

// One text of the user interface: its English wording (the key) and its Chinese text, and
// which of the two tables holds it. A text that only the Chinese table holds shows its key
// in English; one that only the English table holds shows in English in both languages.
struct RvLocalizationRow {
    enum class In { both, englishOnly, chineseOnly };
    const char16_t* key;
    const char16_t* chinese;  // nullptr for englishOnly
    In in;
};

// Every row, in the order of the Chinese table followed by the English-only texts.
const std::span<const RvLocalizationRow> rvLocalizationRows();
