#include "widgets/global_widgets/rv_border_text_widget.h"

#include "widgets/common/shared_text_size.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTitleLeft = 12;
constexpr int kTitlePadding = 6;
constexpr QColor kTitlePatch(0x08, 0x08, 0x08);
constexpr int kInset = 14;       // the rows' distance from the frame
constexpr int kBelowTitle = 12;  // the title reaches this far below the frame's top line
}  // namespace

RvBorderTextWidget::RvBorderTextWidget(const QString& title, QWidget* child, QWidget* parent)
    : QWidget(parent), title_(title), child_(child) {
    setProperty("shownText", title_);
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(14));
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    // The frame starts 8 below the box's top and the title 3 above it, so the widget reserves
    // the title's rise above the frame as its top margin.
    layout->setSpacing(0);
    if (child_) layout->addWidget(child_);
    setInset(kInset, kInset);
}

void RvBorderTextWidget::setInset(int horizontal, int vertical) {
    layout()->setContentsMargins(horizontal, kFrameTop + std::max(vertical, kBelowTitle),
                                 horizontal, vertical);
}

void RvBorderTextWidget::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setProperty("shownText", title_);
    update();
}

void RvBorderTextWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, kFrameTop + 0.5, -0.5, -0.5), 4, 4);

    if (title_.isEmpty()) return;
    // The patch covers the frame's line behind the title; its middle sits on the line.
    const int textWidth = metrics.horizontalAdvance(title_);
    const int height = metrics.height();
    const QRect patch(kTitleLeft, kFrameTop - height / 2, textWidth + 2 * kTitlePadding, height);
    p.fillRect(patch, kTitlePatch);
    p.setPen(QColor(0xFFCCCCCCu));
    p.drawText(patch, Qt::AlignCenter, title_);
}
