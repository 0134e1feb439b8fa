/*
 * Maps the stored font-size choice to an offset, then applies it to the shared size globals and to
 * the shared widgets' size provider.
 */
#include "app/shared_text_sizes.h"

#include "widgets/common/shared_text_size.h"

double fontSizeOffsetFor(std::optional<int> storedFontSize) {
    switch (storedFontSize.value_or(1)) {
        case 0:
            return 2;
        case 2:
            return -2;
        default:
            return 0;
    }
}

void applySharedTextSizes(std::optional<int> storedFontSize) {
    fontSizeOffset = fontSizeOffsetFor(storedFontSize);
    fontSize12 = 12 + fontSizeOffset;
    fontSize13 = 13 + fontSizeOffset;
    fontSize14 = 14 + fontSizeOffset;
    fontSize16 = 16 + fontSizeOffset;
    fontSize20 = 20 + fontSizeOffset;
    fontSize22 = 22 + fontSizeOffset;
    fontSize26 = 26 + fontSizeOffset;
    // The provider reads fontSizeOffset each time it is called, so a later change reaches it; a
    // base of 14 with an offset of -2 gives 12.
    SharedTextSize::provider() = [](int base) { return base + static_cast<int>(fontSizeOffset); };
}
