#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

#include "widgets/common/shared_text_size.h"

// Pieces that several dialog cards share: a wrapped text on the card and the thin divider.
namespace dialog_parts {

// A word-wrapped label named `name`, in `color` at the shared text size `size`.
inline QLabel* textLabel(const QString& text, const char* name, const char* color, int size,
                         QWidget* card) {
    auto* label = new QLabel(text, card);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: %2px;")
                             .arg(QString::fromLatin1(color))
                             .arg(SharedTextSize::of(size)));
    return label;
}

inline QFrame* divider(QWidget* card) {
    auto* line = new QFrame(card);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #666666; border: none;"));
    return line;
}

}  // namespace dialog_parts
