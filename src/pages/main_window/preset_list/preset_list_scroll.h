#pragma once

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>

// The scroll position of the preset list, shared between the list view and its controller. The
// view attaches its vertical scroll bar and the height of its visible area; until then (and
// after the view is gone) the controller finds it detached and leaves scrolling alone.
class PresetListScrollController : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 500;

    explicit PresetListScrollController(QObject* parent = nullptr);

    void attach(QScrollBar* bar, QWidget* viewport);
    bool isAttached() const { return bar_ && viewport_; }

    int offset() const;
    int viewportHeight() const;
    // The offset the running animation heads for, or the offset when none runs.
    int targetOffset() const;
    bool isAnimating() const;

    // Moves the offset to `target` over 500 ms with the ease curve; the scroll bar clamps the
    // target to its range.
    void animateTo(int target);

private:
    QPointer<QScrollBar> bar_;
    QPointer<QWidget> viewport_;
    QPointer<QPropertyAnimation> animation_;
};
