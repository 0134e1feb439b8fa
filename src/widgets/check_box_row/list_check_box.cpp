/*
 * Draws and drives one check-box row: the constructor wires the press animation into pressShade_
 * and turns each click into a request for the opposite value, press and release fade that shade in
 * and out, and paintEvent layers the shade, the box and the elided title. The shown value changes
 * only through setValue.
 */
#include "widgets/check_box_row/list_check_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "widgets/controls/animation_scale.h"

namespace {
constexpr int kRowHeight = 40;
constexpr int kLead = 20;       // space before the box
constexpr int kBox = 16;        // side of the check box
constexpr int kTitleLead = 20;  // space between the box and the title
constexpr int kPressMs = 200;
const QColor kTick(0xF4, 0xB7, 0x55);
const QColor kBorder(0x66, 0x66, 0x66);
const QColor kText(0xCC, 0xCC, 0xCC);
}  // namespace

void paintListCheckBox(QPainter& p, const QRectF& box, bool checked) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBorder, 1));
    // Inset by half a pixel so that the 1-px border falls on whole pixels. The tick's points are
    // fractions of the box, so a 16-px box at (20, 12) starts its tick at (23.52, 20.32).
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.30);
        p.setPen(QPen(kTick, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

List_checkBox::List_checkBox(bool value, OnChanged onChanged, const QString& title, double width,
                             QWidget* parent)
    : QAbstractButton(parent),
      value_(value),
      onChanged_(std::move(onChanged)),
      title_(title),
      width_(width),
      pressAnimation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("listCheckBox"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(kRowHeight);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    connect(pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        pressShade_ = v.toDouble();
        update();
    });
    // Not checkable: a click only asks, and the owner answers with setValue.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_) onChanged_(!value_);
    });
}

void List_checkBox::setValue(bool value) {
    // An unchanged value skips the repaint, and nothing is emitted either way.
    if (value == value_) return;
    value_ = value;
    update();
}

void List_checkBox::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    update();
}

QRect List_checkBox::boxRect() const {
    // The box is centred vertically: in the 40-high row, the 16-px box starts at y 12.
    return QRect(kLead, (height() - kBox) / 2, kBox, kBox);
}

QRect List_checkBox::titleRect() const {
    const int left = kLead + kBox + kTitleLead;
    // The title starts at 56 and takes width_ less its 20 of space. With width_ 200 it spans 56 to
    // 236, the same right edge as sizeHint's 20 + 16 + 200.
    return QRect(left, 0, std::max(0, int(width_) - kTitleLead), height());
}

QSize List_checkBox::sizeHint() const {
    return QSize(kLead + kBox + int(width_), kRowHeight);
}

void List_checkBox::fadePress(bool in) {
    // Stopping first and starting from the current shade lets a release during the fade-in turn
    // back from where it is, without a jump.
    pressAnimation_->stop();
    pressAnimation_->setDuration(AnimationScale::scaled(kPressMs));
    pressAnimation_->setStartValue(pressShade_);
    pressAnimation_->setEndValue(in ? 1.0 : 0.0);
    pressAnimation_->start();
}

void List_checkBox::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // isDown is true only when the base class took the event as a press of the button, so a press
    // it rejects starts no fade.
    if (isDown()) fadePress(true);
}

void List_checkBox::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    // Fades out on every release, including one after dragging off the row.
    fadePress(false);
}

void List_checkBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (pressShade_ > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // White at up to 28 of 255 alpha, so a shade of 0.5 gives 14.
        p.setBrush(QColor(255, 255, 255, int(28 * pressShade_)));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    paintListCheckBox(p, boxRect(), value_);
    p.setPen(kText);
    const QRect text = titleRect();
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(title_, Qt::ElideRight, text.width()));
}
