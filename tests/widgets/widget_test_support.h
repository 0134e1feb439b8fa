#pragma once

#include "widgets/controls/real_slider_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Small helpers for driving the controls the way a user does, under the offscreen platform.
namespace widget_test {

// A shown, active top window of the program's minimum size holding `child`.
inline std::unique_ptr<QWidget> showInWindow(QWidget* child, QSize size = QSize(1400, 740)) {
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    child->setParent(window.get());
    child->resize(std::max(child->sizeHint().width(), 600), child->sizeHint().height());
    child->show();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("window did not become active");
    return window;
}

inline void sendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The local x on a slider's track that stands for `value`.
inline QPointF pointFor(RealSliderBase* slider, double value) {
    return QPointF(slider->xFor(value), slider->height() / 2.0);
}

inline void press(RealSliderBase* slider, double value) {
    sendMouse(slider, QEvent::MouseButtonPress, pointFor(slider, value), Qt::LeftButton,
              Qt::LeftButton);
}
inline void moveTo(RealSliderBase* slider, QPointF local) {
    sendMouse(slider, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
}
inline void release(RealSliderBase* slider) {
    sendMouse(slider, QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
}

// One wheel event; `dy` positive is away from the user ("up"), 120 a whole notch.
inline bool wheel(QWidget* target, int dy, int dx = 0) {
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(dx, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// Types `text` into a field that gets the focus first, then leaves it with Tab.
inline void typeAndLeave(QWidget* field, const QString& text, bool clear = true) {
    field->setFocus(Qt::MouseFocusReason);
    if (clear) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (clear) QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    field->clearFocus();
}

}  // namespace widget_test
