/*
 * Filters every event of the application and swallows input aimed at one widget or its descendants
 * while the shared preset control reports a pending change. Presses are remembered per button in
 * dropped_, so the matching drags and release are swallowed too, even after the change has
 * arrived; the other input kinds are swallowed only while it is pending.
 */
#include "pages/main_window/preset_change_input_gate.h"

#include "model/rv_model_preset_control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// False while no shared instance exists, so the gate lets everything through until the model is
// made.
bool presetChangePending() {
    return RvModelPresetControl::hasInstance() &&
           RvModelPresetControl::sharedInstance().presetChangePending();
}

}  // namespace

PresetChangeInputGate::PresetChangeInputGate(QWidget* view) : QObject(view), view_(view) {
    qApp->installEventFilter(this);
}

PresetChangeInputGate::~PresetChangeInputGate() {
    qApp->removeEventFilter(this);
}

bool PresetChangeInputGate::inView(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && view_ && (widget == view_ || view_->isAncestorOf(widget));
}

bool PresetChangeInputGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!presetChangePending() || !inView(watched)) return false;
            dropped_ |= static_cast<QMouseEvent*>(event)->button();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // Also once the change has arrived: the control never saw the press.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (!(dropped_ & button)) return false;
            // The bit is cleared whether or not the release lands in the view, so each dropped
            // press takes exactly one release.
            dropped_ &= ~Qt::MouseButtons(button);
            return inView(watched);
        }
        case QEvent::MouseMove:
            // Only moves with a dropped button held; a move without one passes through.
            return (static_cast<QMouseEvent*>(event)->buttons() & dropped_) && inView(watched);
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return presetChangePending() && inView(watched);
        default:
            return false;
    }
}
