#pragma once

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

// The arithmetic of a dragged handle: a translation from the handle's laid-out place that keeps
// the handle wholly inside its area. The drag adds up every pointer movement, also beyond the
// limits, so after an overshoot the handle moves again only once the pointer is back where the
// handle stopped.
class DragMoveBoxTrack {
public:
    // `area`: the size of the area; `handle`: the handle's size; `laidOut`: the handle's place
    // (its top-left without translation) in the area.
    DragMoveBoxTrack(QSizeF area, QSizeF handle, QPointF laidOut);

    // The area, the handle's size and its laid-out place, when the layout changes.
    void setBounds(QSizeF area, QSizeF handle, QPointF laidOut);

    // The owner's translation, as given (a coordinate that is not a number becomes 0); the
    // next drag starts from it.
    void setPosition(QPointF position);
    QPointF position() const { return position_; }

    // A drag step by `delta`: the new translation, clamped.
    QPointF move(QPointF delta);
    // The translation clamped into the area.
    QPointF clamped(QPointF translation) const;

private:
    QSizeF area_;
    QSizeF handle_;
    QPointF laidOut_;
    QPointF position_;
    QPointF accumulated_;
};

// A picture that the user drags inside an area of its parent widget (the whole parent unless
// another rectangle is given). Its translation from the area's top-left corner is set by the
// owner and written by each drag step; every step is reported with `moved`, the end of a drag
// with `ended` and the last translation. A click without movement reports nothing.
class DragMoveBox : public QWidget {
    Q_OBJECT
public:
    // The picture is drawn at `size` (pictures are drawn at twice their shown size).
    DragMoveBox(const QPixmap& image, QSize size, int index, QWidget* parent,
                std::optional<QRectF> area = std::nullopt);

    int index() const { return index_; }
    QPointF position() const { return track_.position(); }
    // The owner's translation. Left alone while the user drags, unless it differs from where
    // the drag has put the handle.
    void setPosition(QPointF translation);
    bool isDragging() const { return dragging_; }

signals:
    void moved(int index, QPointF translation);
    void ended(int index, QPointF translation);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A handle hidden in the middle of a drag ends the drag where it is, so that its owner
    // still hears where the user left it.
    void hideEvent(QHideEvent* event) override;

private:
    void finishDrag();
    QRectF area() const;
    void place();

    QPixmap image_;
    int index_;
    std::optional<QRectF> area_;
    DragMoveBoxTrack track_;
    std::optional<QPointF> pressedAt_;  // global position of the press
    QPointF lastPointer_;
    bool dragging_ = false;
};
