/*
 * Makes the translated, centred, wrapping labels the connection pages share, each parented to the
 * caller's widget.
 */
#include "pages/device_connection/page_text.h"

#include "common/l10n/rv_translator.h"

#include <QLabel>

QLabel* pageText(const QString& english, double size, const char* colour, QWidget* parent) {
    auto* label = new QLabel(rvTr(english), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    // The pixel size is truncated: 20.9 gives 20.
    font.setPixelSize(static_cast<int>(size));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}
