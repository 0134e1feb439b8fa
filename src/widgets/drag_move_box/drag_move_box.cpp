/*
 * Keeps a picture widget inside an area of its parent while the user drags it. DragMoveBoxTrack
 * holds the translation from the area's top-left and clamps it; DragMoveBox turns pointer moves
 * into track steps and places itself at the area's corner plus that translation. A press refreshes
 * the track's bounds and restarts its sum from the current translation. Movement past the slop
 * starts the drag, each step emits moved, and a release or hiding emits ended only if a drag
 * began.
 */
#include "widgets/drag_move_box/drag_move_box.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A pointer that moves less than this from its press is a click, not a drag.
constexpr double kDragSlop = 2;

// A value that is not a number goes to the low end. A high end below the low one is raised to it,
// so a handle larger than its area stays at the low end; std::clamp needs low <= high.
double clampFinite(double value, double low, double high) {
    if (!std::isfinite(value)) return low;
    return std::clamp(value, low, std::max(low, high));
}

}  // namespace

DragMoveBoxTrack::DragMoveBoxTrack(QSizeF area, QSizeF handle, QPointF laidOut)
    : area_(area), handle_(handle), laidOut_(laidOut) {}

void DragMoveBoxTrack::setBounds(QSizeF area, QSizeF handle, QPointF laidOut) {
    area_ = area;
    handle_ = handle;
    laidOut_ = laidOut;
}

void DragMoveBoxTrack::setPosition(QPointF position) {
    position_ = QPointF(std::isfinite(position.x()) ? position.x() : 0,
                        std::isfinite(position.y()) ? position.y() : 0);
    // Restarts the drag sum here, so overshoot left over from an earlier drag does not carry into
    // the next one.
    accumulated_ = position_;
}

QPointF DragMoveBoxTrack::clamped(QPointF t) const {
    return {clampFinite(t.x(), -laidOut_.x(), area_.width() - handle_.width() - laidOut_.x()),
            clampFinite(t.y(), -laidOut_.y(), area_.height() - handle_.height() - laidOut_.y())};
}

QPointF DragMoveBoxTrack::move(QPointF delta) {
    // Example: an area 200 wide with a handle of 40 laid out at 0 allows x 0..160. A sum of 150
    // plus 30 gives 160; a step back of 10 leaves the sum at 170, still clamped to 160.
    accumulated_ += delta;
    position_ = clamped(accumulated_);
    return position_;
}

DragMoveBox::DragMoveBox(const QPixmap& image, QSize size, int index, QWidget* parent,
                         std::optional<QRectF> area)
    : QWidget(parent),
      image_(image),
      index_(index),
      area_(area),
      track_(QSizeF(), QSizeF(), QPointF()) {
    setFixedSize(size);
    setCursor(Qt::OpenHandCursor);
    place();
}

QRectF DragMoveBox::area() const {
    if (area_) return *area_;
    return parentWidget() ? QRectF(parentWidget()->rect()) : QRectF(rect());
}

void DragMoveBox::setPosition(QPointF translation) {
    // While dragging, an owner echoing the drag's own translation would otherwise reset the sum
    // and drop any overshoot.
    if (dragging_ && translation == track_.position()) return;
    track_.setPosition(translation);
    place();
}

void DragMoveBox::place() {
    const QPointF at = area().topLeft() + track_.position();
    move(qRound(at.x()), qRound(at.y()));
}

void DragMoveBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (image_.isNull()) {
        // A missing picture: a plain accent dot in its place.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFF4B755u));
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
        return;
    }
    painter.drawPixmap(rect(), image_);
}

void DragMoveBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Global positions are used because the widget moves under the pointer, and local coordinates
    // would shift with it.
    pressedAt_ = event->globalPosition();
    lastPointer_ = event->globalPosition();
    // The drag starts from where the handle is now, in the area as it is laid out now.
    track_.setBounds(area().size(), QSizeF(size()), QPointF());
    track_.setPosition(track_.position());
    event->accept();
}

void DragMoveBox::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const QPointF pointer = event->globalPosition();
    if (!dragging_) {
        // The slop is measured from the press. The first step then covers the whole way from the
        // press, because lastPointer_ is still the press point.
        if (QLineF(*pressedAt_, pointer).length() < kDragSlop) return;
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    const QPointF translation = track_.move(pointer - lastPointer_);
    lastPointer_ = pointer;
    place();
    emit moved(index_, translation);
}

void DragMoveBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    finishDrag();
}

void DragMoveBox::hideEvent(QHideEvent* event) {
    finishDrag();
    QWidget::hideEvent(event);
}

void DragMoveBox::finishDrag() {
    pressedAt_.reset();
    if (!dragging_) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    emit ended(index_, track_.position());
}
