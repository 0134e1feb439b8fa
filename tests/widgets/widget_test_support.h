#pragma once

#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <optional>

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

// A slider held with the mouse while the pedal changes its value itself: what the slider shows,
// what its owner last gave it, where the user drags it, what the pedal does meanwhile and
// where the pedal keeps the value.
struct HeldSlider {
    QWidget* control = nullptr;  // reports `changed(double)`
    RealSliderBase* track = nullptr;
    FilteredLineEdit* field = nullptr;
    std::function<double()> value;
    std::function<double()> given;
    std::function<QString()> text;
    std::function<QString(double)> textOf;
    double dragTo = 0;
    std::function<bool()> pedalMoves;
    std::function<std::optional<double>()> pedalValue;
};

// The parts of a held slider that its control tells (RvAlgorithmSlider, RvSlider,
// EQSliderWidget).
template <typename Slider>
void describe(HeldSlider& h, Slider* s) {
    h.control = s;
    h.track = s ? static_cast<RealSliderBase*>(s->slider()) : nullptr;
    h.field = s ? s->valueField() : nullptr;
    h.value = [s] { return s->value(); };
    h.given = [s] { return s->config().value; };
    h.text = [s] { return s->valueField()->text(); };
    h.textOf = [s](double v) { return s->displayText(v); };
}

// The user drags the slider to `dragTo` and keeps the button down while the pedal changes the
// value: the slider stays under the pointer. Once released it shows what the pedal holds and
// reports nothing for it. Compared as the pedal stores values, in 32 bits.
inline void holdWhileThePedalMoves(const HeldSlider& h) {
    QVERIFY2(h.track && h.track->isVisible(), "the slider is not shown");
    press(h.track, h.dragTo + (h.track->maximum() - h.track->minimum()) / 10);
    moveTo(h.track, pointFor(h.track, h.dragTo));
    QCOMPARE(h.value(), h.dragTo);
    QTRY_COMPARE(float(h.pedalValue().value_or(NAN)), float(h.dragTo));
    // The pedal's answer has come back to the owner.
    QTRY_COMPARE(float(h.given()), float(h.dragTo));

    QVERIFY(h.pedalMoves());
    const std::optional<double> pedal = h.pedalValue();
    QVERIFY(pedal && float(*pedal) != float(h.dragTo));
    // The owner has the pedal's value; the slider stays under the pointer.
    QTRY_COMPARE_WITH_TIMEOUT(float(h.given()), float(*pedal), 20000);
    QVERIFY(h.track->isDragging());
    QCOMPARE(h.value(), h.dragTo);
    QCOMPARE(h.text(), h.textOf(h.dragTo));

    QSignalSpy reports(h.control, SIGNAL(changed(double)));
    release(h.track);
    QVERIFY(!h.track->isDragging());
    QCOMPARE(float(h.value()), float(*pedal));
    QCOMPARE(h.text(), h.textOf(h.value()));
    QCOMPARE(reports.count(), 0);
    // Nothing went out for it: the pedal still holds its own value, and the slider shows it.
    QTest::qWait(100);
    QCOMPARE(float(h.pedalValue().value_or(NAN)), float(*pedal));
    QCOMPARE(float(h.value()), float(*pedal));
}

// The ways a user leaves a value field.
enum class LeaveBy { Click, Tab, Return };

// Leaves `field` as the user does: a click into another value field of its window, Tab or
// Return.
inline void leaveField(FilteredLineEdit* field, LeaveBy how) {
    switch (how) {
        case LeaveBy::Click: {
            FilteredLineEdit* elsewhere = nullptr;
            for (auto* other : field->window()->findChildren<FilteredLineEdit*>())
                if (other != field && other->isVisible() && (other->focusPolicy() & Qt::ClickFocus))
                    elsewhere = other;
            QVERIFY2(elsewhere, "no other value field to click");
            QTest::mouseClick(elsewhere, Qt::LeftButton);
            QVERIFY(elsewhere->hasFocus());
            break;
        }
        case LeaveBy::Tab:
            QTest::keyClick(field, Qt::Key_Tab);
            break;
        case LeaveBy::Return:
            QTest::keyClick(field, Qt::Key_Return);
            break;
    }
    QVERIFY(!field->hasFocus());
}

// The user types `dragTo` into the slider's value field and leaves it by `how`: the pedal stores
// the typed value. Then the user clicks into the field again and leaves it the same way without
// typing, after the pedal changed the value itself: while it has the focus the field shows the
// pedal's value, and leaving it sends nothing, so the pedal keeps its own value.
inline void leaveTheFieldWhileThePedalMoves(const HeldSlider& h, LeaveBy how) {
    QVERIFY2(h.field && h.field->isVisible(), "the value field is not shown");
    QTest::mouseClick(h.field, Qt::LeftButton);
    QVERIFY(h.field->hasFocus());
    QTest::keyClick(h.field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(h.field, QString::number(h.dragTo));
    leaveField(h.field, how);
    QTRY_COMPARE(float(h.pedalValue().value_or(NAN)), float(h.dragTo));
    QTRY_COMPARE(float(h.given()), float(h.dragTo));
    QCOMPARE(h.text(), h.textOf(h.dragTo));

    QTest::mouseClick(h.field, Qt::LeftButton);
    QVERIFY(h.field->hasFocus());
    QSignalSpy reports(h.control, SIGNAL(changed(double)));
    QVERIFY(h.pedalMoves());
    const std::optional<double> pedal = h.pedalValue();
    QVERIFY(pedal && float(*pedal) != float(h.dragTo));
    QTRY_COMPARE_WITH_TIMEOUT(float(h.given()), float(*pedal), 20000);
    QVERIFY(h.field->hasFocus());
    QCOMPARE(float(h.value()), float(*pedal));
    QCOMPARE(h.text(), h.textOf(h.value()));

    leaveField(h.field, how);
    QCOMPARE(reports.count(), 0);
    // Nothing went out for it: the pedal still holds its own value, and the field shows it.
    QTest::qWait(100);
    QCOMPARE(float(h.pedalValue().value_or(NAN)), float(*pedal));
    QCOMPARE(h.text(), h.textOf(h.value()));
}

inline const char* leaveName(LeaveBy how) {
    switch (how) {
        case LeaveBy::Click: return "click elsewhere";
        case LeaveBy::Tab: return "Tab";
        case LeaveBy::Return: return "Return";
    }
    return "";
}

}  // namespace widget_test
