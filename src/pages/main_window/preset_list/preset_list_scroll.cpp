/*
 * Scrolls the preset list by animating its scroll bar's value along the ease curve. The bar and
 * viewport are guarded pointers, so after the view is destroyed the offset and height read 0 and
 * animateTo does nothing.
 */
#include "pages/main_window/preset_list/preset_list_scroll.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {

// The "ease" curve: cubic Bézier (0.25, 0.1) (0.25, 1.0).
QEasingCurve easeCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

PresetListScrollController::PresetListScrollController(QObject* parent) : QObject(parent) {}

void PresetListScrollController::attach(QScrollBar* bar, QWidget* viewport) {
    // A running animation drives the old bar, so it is stopped before the bar is replaced.
    if (animation_) animation_->stop();
    bar_ = bar;
    viewport_ = viewport;
}

int PresetListScrollController::offset() const {
    return bar_ ? bar_->value() : 0;
}

int PresetListScrollController::viewportHeight() const {
    return viewport_ ? viewport_->height() : 0;
}

bool PresetListScrollController::isAnimating() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

int PresetListScrollController::targetOffset() const {
    return isAnimating() ? animation_->endValue().toInt() : offset();
}

void PresetListScrollController::animateTo(int target) {
    if (!bar_) return;
    target = std::clamp(target, bar_->minimum(), bar_->maximum());
    // The stop comes before the equality check, so a call aimed at the current value still cancels
    // an animation heading elsewhere. With a maximum of 600, a target of 900 becomes 600.
    if (animation_) animation_->stop();
    if (target == bar_->value()) return;
    auto* animation = new QPropertyAnimation(bar_, "value", bar_);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(easeCurve());
    animation->setStartValue(bar_->value());
    animation->setEndValue(target);
    animation_ = animation;
    // The animation deletes itself once stopped or finished. animation_ then reads null, so
    // isAnimating turns false.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
