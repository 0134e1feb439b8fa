/*
 * Paints one toast pill over a whole window, driven by a single animation whose value sets both
 * opacity and height. Going forward, the value runs from 0 to 1 on an OutCirc curve, lifting the
 * pill from the bottom edge to 0.8 while it fades in; after that it runs backward. Pill size and
 * position are worked out again on each paint, and the event filter keeps the widget covering its
 * window after resizes.
 */
#include "widgets/common/toast_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "widgets/common/asset_pixmap.h"

namespace {
constexpr int kHeight = 44;
constexpr int kIcon = 24;
constexpr int kGap = 8;
constexpr int kPadding = 16;
}  // namespace

ToastWidget::ToastWidget(QWidget* window, const QString& text, ToastMessageType kind,
                         int animationMs)
    : QWidget(window), text_(text), kind_(kind), icon_(assetPixmap(iconPathFor(kind))) {
    setObjectName(QStringLiteral("toast"));
    // Mouse input passes through to what lies beneath, so the toast never blocks taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    setGeometry(window->rect());
    window->installEventFilter(this);

    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(animationMs);
    animation_.setEasingCurve(QEasingCurve::OutCirc);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        opacity_ = t;
        // t = 0 gives alignment 1 (the bottom edge), and t = 1 gives 0.8.
        alignment_ = 1.0 - 0.2 * t;
        update();
    });
    // Finished also fires after the backward run; the direction check keeps it from restarting, so
    // the pill stays at opacity 0 until it is removed.
    connect(&animation_, &QAbstractAnimation::finished, this, [this] {
        // Risen: now sink and fade out again.
        if (animation_.direction() == QAbstractAnimation::Forward) {
            animation_.setDirection(QAbstractAnimation::Backward);
            animation_.start();
        }
    });
    show();
    raise();
    animation_.start();
}

QString ToastWidget::iconPathFor(ToastMessageType kind) {
    const int n = int(kind);
    // The kind is mapped by value: 2 or more takes the notification icon, 1 the delete icon, and
    // anything else the success icon.
    if (n > 1) return QStringLiteral("assets/image/common/notice bar_icon_notification.png");
    if (n > 0) return QStringLiteral("assets/image/common/dropdown_icon_delete.png");
    return QStringLiteral("assets/image/common/notice bar_icon_success.png");
}

QString ToastWidget::iconPath() const {
    return iconPathFor(kind_);
}

QSize ToastWidget::pillSize() const {
    // In a 400-pixel-wide window the pill is at most 356 pixels wide (340 + 16).
    const int maxWidth = int(width() * 0.85 + 16);
    // Without text the pill is 56 pixels wide: padding, icon, padding.
    int w = kPadding + kIcon + kPadding;
    // Rounded up: a width rounded down would make the painter shorten the text.
    if (!text_.isEmpty())
        w += kGap + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)));
    return {std::min(w, maxWidth), kHeight};
}

QRect ToastWidget::pillRect() const {
    const QSize s = pillSize();
    const int x = (width() - s.width()) / 2;
    // Alignment -1 is the top edge, 1 the bottom edge of the free height.
    const int y = int((height() - s.height()) * (alignment_ + 1) / 2);
    return {QPoint(x, y), s};
}

void ToastWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(opacity_, 0.0, 1.0));
    const QRect pill = pillRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x2C, 0x2E));
    p.drawRoundedRect(pill, kHeight / 2.0, kHeight / 2.0);

    // This is the width left after both paddings, the icon and the gap; wider text is elided at
    // the right.
    const int textRoom = pill.width() - 2 * kPadding - kIcon - (text_.isEmpty() ? 0 : kGap);
    const QString shown = QFontMetrics(font()).elidedText(text_, Qt::ElideRight, textRoom);
    const int contentWidth =
        kIcon + (shown.isEmpty() ? 0 : kGap + QFontMetrics(font()).horizontalAdvance(shown));
    int x = pill.x() + (pill.width() - contentWidth) / 2;
    const QRect iconRect(x, pill.y() + (kHeight - kIcon) / 2, kIcon, kIcon);
    if (!icon_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(iconRect, icon_);
    } else {
        // When the icon asset did not load, a coloured circle for the kind takes its place.
        p.setBrush(kind_ == ToastMessageType::success   ? QColor(0x4C, 0xAF, 0x50)
                   : kind_ == ToastMessageType::delete_ ? QColor(0xE5, 0x39, 0x35)
                                                        : QColor(0xF4, 0xB7, 0x55));
        p.drawEllipse(iconRect.adjusted(3, 3, -3, -3));
    }
    if (shown.isEmpty()) return;
    x += kIcon + kGap;
    p.setPen(Qt::white);
    p.drawText(QRect(x, pill.y(), pill.right() - x, kHeight), Qt::AlignVCenter | Qt::AlignLeft,
               shown);
}

bool ToastWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
