/*
 * Formats a preset index as bank and letter; index 9 gives bank 3, letter B: "03-B".
 */
#include "common/common/rv_preset_number.h"

QString getPresetNumberWithIndex(int index) {
    if (index < 0 || index > 239) return {};
    static constexpr char letters[] = {'A', 'B', 'C', 'D'};
    return QStringLiteral("%1-%2")
        .arg(index / 4 + 1, 2, 10, QChar('0'))
        .arg(QChar(letters[index % 4]));
}
