/*
 * Paints the close control. When the bundled picture is not null, it is scaled to the whole
 * square; otherwise a round-capped cross is drawn in color_, its arms inset by a quarter of the
 * width on each side.
 */
#include "widgets/common/close_cross_button.h"

#include <QPainter>

CloseCrossButton::CloseCrossButton(int size, QColor color, const QPixmap& picture, QWidget* parent)
    : QAbstractButton(parent), color_(color), picture_(picture) {
    setObjectName(QStringLiteral("close"));
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CloseCrossButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture_);
        return;
    }
    // A 24-px button gives an inset of 6, so the arms run from (6, 6) to (18, 18).
    const qreal inset = width() * 0.25;
    p.setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}
