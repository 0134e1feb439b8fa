#pragma once

#include <QString>

struct TextOverflowUtil {
    // `text` with a zero-width space after every character (code point), so that a label that
    // does not fit may break, and be cut with an ellipsis, after any character rather than only
    // at a blank. For display only: never store, send or compare the result.
    static QString breakWord(const QString& text);
};
