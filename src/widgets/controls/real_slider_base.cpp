/*
 * Turns left-button presses and moves into positionReported values through positionAt, which maps
 * x across the track inset by half a thumb and snaps to the divisions; xFor maps a value back to x
 * for painting. A drag runs from a left press to the left release or to hiding, and both ends go
 * through finishDrag. While dragging_ is set, ownerValue stores the owner's latest value in kept_,
 * and finishDrag emits it once before dragFinished.
 */
#include "widgets/controls/real_slider_base.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

RealSliderBase::RealSliderBase(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RealSliderBase::setRange(double min, double max) {
    min_ = min;
    // A reversed range collapses, so setRange(5, 2) leaves both ends at 5.
    max_ = std::max(min, max);
    update();
}

void RealSliderBase::setDivisions(int divisions) {
    divisions_ = std::max(divisions, 0);
}

void RealSliderBase::setValue(double value) {
    value_ = value;
    update();
}

double RealSliderBase::ownerValue(double current, double given) {
    if (!dragging_) return given;
    kept_ = given;
    return current;
}

QRectF RealSliderBase::trackSpan() const {
    const double half = thumbHalfWidth();
    return QRectF(half, 0, std::max(0.0, width() - 2 * half), height());
}

double RealSliderBase::positionAt(double x) const {
    const QRectF span = trackSpan();
    // Example: width 120 with a half thumb of 10 gives a span from x 10, 100 wide. x 35 is
    // fraction 0.25; with 3 divisions, round(0.75) / 3 = 1/3, so over 0..6 the position is 2. A
    // span of no width gives the minimum.
    double fraction = span.width() > 0 ? (x - span.left()) / span.width() : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (divisions_ > 0) fraction = std::round(fraction * divisions_) / divisions_;
    return min_ + fraction * (max_ - min_);
}

double RealSliderBase::xFor(double value) const {
    const QRectF span = trackSpan();
    const double range = max_ - min_;
    const double fraction = range > 0 ? std::clamp((value - min_) / range, 0.0, 1.0) : 0.0;
    return span.left() + fraction * span.width();
}

void RealSliderBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSlider(painter);
}

void RealSliderBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = true;
    // A value kept during an earlier hold must not come back at this one's release.
    kept_.reset();
    emit dragStarted();
    emit positionReported(positionAt(event->position().x()));
}

void RealSliderBase::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    emit positionReported(positionAt(event->position().x()));
}

void RealSliderBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    finishDrag();
}

void RealSliderBase::finishDrag() {
    // Cleared before the signals so that their handlers already see isDragging() false.
    // std::exchange empties kept_, so a kept value is released only once.
    dragging_ = false;
    if (const std::optional<double> kept = std::exchange(kept_, std::nullopt))
        emit keptValueReleased(*kept);
    emit dragFinished();
}

void RealSliderBase::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A slider hidden under the pointer gets no release; the drag ends here.
    if (dragging_) finishDrag();
}
