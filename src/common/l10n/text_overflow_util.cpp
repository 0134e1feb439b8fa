#include "common/l10n/text_overflow_util.h"

QString TextOverflowUtil::breakWord(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text[i]);
        // A character outside the basic plane is a surrogate pair: keep the pair together. A
        // lone surrogate is kept as it is.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out.append(text[++i]);
        out.append(QChar(0x200B));
    }
    return out;
}
