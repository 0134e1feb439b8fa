/*
 * Draws the delete layer and handles drops on it. The background is kRed at 30 % opacity, and the
 * icon sits centred above the bold "Delete" text. Both rectangles are worked out from the widget's
 * current size on every paint, so a resize needs no extra step. Only drags whose data moves an
 * existing chain module are accepted. A drop hands the data to effect_chain_link::removeDragged
 * and emits moduleRemoved only when that removal succeeded.
 */
#include "pages/main_window/algorithm_model_edit/delete_drop_area.h"

#include "common/l10n/rv_translator.h"
#include "pages/main_window/algorithm_model_edit/effect_chain_link.h"
#include "pages/main_window/effect_chain/effect_draging_data.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"

#include <QEvent>
#include <QPainter>

namespace {

const QColor kRed(0xFFE5484Du);
constexpr int kIconSize = 24;
constexpr int kBottomGap = 16;
constexpr int kIconTextGap = 6;

// Builds a fresh 24×24 pixmap on each call, so once per paint. The transparent fill keeps any part
// the picture or the outline does not cover see-through over the red background.
QPixmap redIcon() {
    const QPixmap asset =
        assetPixmap(QStringLiteral("assets/image/common/dropdown_icon_delete.png"));
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    if (!asset.isNull()) {
        // The picture is red already (a white bin on red); tinting it would hide the bin.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(icon.rect(), asset);
    } else {
        // Without the picture: a plain bin outline.
        p.setPen(QPen(kRed, 2));
        p.drawRect(QRectF(6, 7, 12, 14));
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
    }
    return icon;
}

}  // namespace

RvDeleteDropArea::RvDeleteDropArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deleteDropArea"));
    text_ = rvTr(QStringLiteral("Delete"));
}

QFont RvDeleteDropArea::textFont() const {
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(16));
    f.setBold(true);
    return f;
}

// The width is the text's advance plus 4 pixels of slack, and the bottom sits kBottomGap above the
// lower edge. For example, at a widget height of 300 and a font height of 20, the rect's top is
// 300 − 16 − 20 = 264.
QRect RvDeleteDropArea::textRect() const {
    const QFontMetrics fm(textFont());
    const int w = fm.horizontalAdvance(text_) + 4;
    const int h = fm.height();
    return QRect((width() - w) / 2, height() - kBottomGap - h, w, h);
}

// The icon hangs kIconTextGap above the text. With the text top at 264, the icon spans 264 − 6 −
// 24 = 234 down to 258, centred horizontally on the same axis as the text.
QRect RvDeleteDropArea::iconRect() const {
    const QRect text = textRect();
    return QRect((width() - kIconSize) / 2, text.top() - kIconTextGap - kIconSize, kIconSize,
                 kIconSize);
}

void RvDeleteDropArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor fill = kRed;
    fill.setAlphaF(0.3);
    p.fillRect(rect(), fill);
    p.drawPixmap(iconRect(), redIcon());
    p.setFont(textFont());
    p.setPen(kRed);
    p.drawText(textRect(), Qt::AlignCenter, text_);
}

// The label is read again on a language change, and update() schedules a repaint so the new
// translation shows without waiting for another event.
void RvDeleteDropArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        text_ = rvTr(QStringLiteral("Delete"));
        update();
    }
    QWidget::changeEvent(event);
}

bool RvDeleteDropArea::effectDragEnter(const EffectDragingData& data) {
    return data.moveExisting;
}

// Both checks must hold. removeDragged finds the module by slot id and chain generation, so a
// module that has left the chain, or a drag begun before a preset switch, removes nothing and
// sends no signal.
void RvDeleteDropArea::effectDrop(const EffectDragingData& data, QPoint, QPoint) {
    if (data.moveExisting && effect_chain_link::removeDragged(data)) emit moduleRemoved();
}
