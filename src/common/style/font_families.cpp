/*
 * Gives the text style's font families, with the preferred family first and then the fallbacks in
 * the order they are tried.
 */
#include "common/style/font_families.h"

QStringList fontFamilies() {
    return {QStringLiteral("Source"),
            QStringLiteral("Source Sans 3"),
            QStringLiteral("Source Han Sans SC"),
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans")};
}
