/*
 * Draws an on/off switch: a label 88 px wide, a gap of 4, then a 75×24 picture chosen by the
 * current value. A click flips config_.value, repaints and emits changed. apply replaces the whole
 * config without emitting, so the owner can push the state back without a loop.
 */
#include "widgets/switch_button/switch_button.h"

#include <QPainter>

namespace {
constexpr int kLabelWidth = 88;
constexpr int kGap = 4;
constexpr QSize kPicture(75, 24);
}  // namespace

SwitchButton::SwitchButton(const Config& config, QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked fires only on a press and release inside the button, so a press dragged away flips
    // nothing.
    connect(this, &QAbstractButton::clicked, this, &SwitchButton::onTapped);
    apply(config);
}

void SwitchButton::apply(const Config& config) {
    config_ = config;
    QFont f = font();
    f.setPixelSize(config_.labelPixelSize);
    setFont(f);
    setToolTip(config_.name);
    // The size hint depends on the font height, so the layout is asked to measure again.
    updateGeometry();
    update();
}

const QPixmap& SwitchButton::currentImage() const {
    return config_.value ? config_.onImage : config_.offImage;
}

QSize SwitchButton::sizeHint() const {
    // For example, 88 + 4 + 75 gives a width of 167. The height is the larger of 24 and one text
    // line, so a large label pixel size makes the button taller.
    return QSize(kLabelWidth + kGap + kPicture.width(),
                 std::max(kPicture.height(), fontMetrics().height()));
}

void SwitchButton::onTapped() {
    config_.value = !config_.value;
    update();
    emit changed(config_.value);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect label(0, 0, kLabelWidth, height());
    painter.setPen(QColor(0xFFCCCCCCu));
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(config_.name, Qt::ElideRight, kLabelWidth));
    const QRect picture(kLabelWidth + kGap, (height() - kPicture.height()) / 2, kPicture.width(),
                        kPicture.height());
    const QPixmap& image = currentImage();
    if (image.isNull()) {
        // A missing picture still shows where to tap and which state it is in.
        painter.setPen(QColor(0xFF808080u));
        // The fill follows the value: accent when on, dark when off.
        painter.setBrush(config_.value ? QColor(0xFFF4B755u) : QColor(0xFF2B2C2Eu));
        painter.drawRoundedRect(picture.adjusted(0, 0, -1, -1), 4, 4);
    } else {
        painter.drawPixmap(picture, image);
    }
}
