/*
 * Runs one drag of an effect module inside its window by filtering every mouse and key event of
 * the application, not through the platform's drag system. `start` makes the session a child of
 * the source's top-level window, registers the payload through `beginEffectDragMime` and shows the
 * pointer picture; each `moveTo` moves the picture and tells the target under the pointer to
 * enter, move or leave. `finish` is the single way out: it removes the filter, lets the current
 * target go, deletes the picture, ends the payload, clears the active slot and the controller's
 * dragging flag, emits `finished` and deletes the session.
 */
#include "pages/main_window/effect_chain/effect_drag_session.h"

#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_drop_target.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace {

// A guarded pointer, so the slot reads null once the session object is destroyed, even if `finish`
// never cleared it.
QPointer<EffectDragSession>& activeSession() {
    static QPointer<EffectDragSession> session;
    return session;
}

// A cross cast, because `EffectDropTarget` sits beside `QWidget` rather than deriving from it;
// widgets that do not implement it give null.
EffectDropTarget* asTarget(QWidget* w) {
    return dynamic_cast<EffectDropTarget*>(w);
}

}  // namespace

EffectDragSession* EffectDragSession::active() {
    return activeSession().data();
}

EffectDragSession* EffectDragSession::start(QWidget* source, EffectDragingData data,
                                            QPoint globalPointer, EffectController* controller) {
    // At most one session runs at a time; the session is parented to the top-level window, so it
    // is destroyed with it.
    if (active() || !source || !source->window()) return nullptr;
    auto* session = new EffectDragSession(source->window(), std::move(data), controller);
    activeSession() = session;
    // Only a chain module's move sets the flag, and `finish` clears it under the same test, so the
    // two calls stay paired.
    if (session->data_.moveExisting && controller) controller->setDrag(true);
    // Placing the picture and asking the targets at once makes the first target known before any
    // mouse move arrives.
    session->moveTo(globalPointer);
    return session;
}

EffectDragSession::EffectDragSession(QWidget* window, EffectDragingData data,
                                     EffectController* controller)
    : QObject(window), window_(window), data_(std::move(data)), controller_(controller) {
    // `mime_` holds only the token payload; the drag data lives in the process-wide table until
    // `finish` ends it.
    mime_ = beginEffectDragMime(data_);
    auto* picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("effectDragPicture"));
    // The label neither takes mouse events nor is returned by `childAt`, so `targetAt` finds the
    // widget beneath the picture.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(data_.pointerPicture);
    // An empty pointer picture still gets a 1 by 1 label rather than a size of zero.
    picture->resize(data_.pointerPicture.size().isEmpty() ? QSize(1, 1)
                                                          : data_.pointerPicture.size());
    picture->show();
    picture->raise();
    picture_ = picture;
    // Filtering on the whole application makes every widget's mouse and key events reach
    // `eventFilter` first while the drag runs.
    qApp->installEventFilter(this);
}

EffectDragSession::~EffectDragSession() {
    // Also reached when the window goes away mid-drag: the flag and the payload end with it.
    if (!done_) finish(false);
}

QWidget* EffectDragSession::pictureLayer() const {
    return picture_;
}

void EffectDragSession::cancel() {
    finish(false);
}

// Walks up from the deepest child under the point to the first ancestor that is a target; the walk
// stops at the window, which counts only if it is a target itself.
QWidget* EffectDragSession::targetAt(QPoint windowPoint) const {
    if (!window_) return nullptr;
    QWidget* w = window_->childAt(windowPoint);
    while (w && w != window_ && !asTarget(w)) w = w->parentWidget();
    return w && asTarget(w) ? w : nullptr;
}

void EffectDragSession::retarget() {
    moveTo(lastPointer_);
}

// Example: pointer at (200, 50) in the window and a hot spot of (30, 10) put the picture's
// top-left at (170, 40).
void EffectDragSession::moveTo(QPoint globalPointer) {
    if (done_ || !window_) return;
    lastPointer_ = globalPointer;
    const QPoint pointer = window_->mapFromGlobal(globalPointer);
    const QPoint topLeft = pointer - data_.hotSpot;
    if (picture_) {
        picture_->move(topLeft);
        picture_->raise();
    }
    // Only a live drag of this process is handed on.
    const auto data = effectDragFromMime(mime_.get());
    // A payload that no longer finds its data in the table ends the drag without a drop.
    if (!data) return cancel();
    QWidget* under = targetAt(pointer);
    // Enter is sent only when the widget under the pointer changes; a refusing target stays
    // `target_` with `targetAccepts_` false, so it gets no move, leave or drop and its ancestors
    // are not asked.
    if (under != target_) {
        if (target_ && targetAccepts_) asTarget(target_)->effectDragLeave();
        target_ = under;
        targetAccepts_ = under && asTarget(under)->effectDragEnter(*data);
    }
    if (target_ && targetAccepts_) asTarget(target_)->effectDragMove(*data, topLeft, pointer);
}

void EffectDragSession::drop(QPoint globalPointer) {
    if (done_ || !window_) return finish(false);
    // Moving first picks the target at the release point; `moveTo` can finish the drag when the
    // payload is gone, hence the second check.
    moveTo(globalPointer);
    if (done_) return;
    const QPoint pointer = window_->mapFromGlobal(globalPointer);
    // Read before `finish`, which ends the payload; a lookup afterwards would find nothing.
    const auto data = effectDragFromMime(mime_.get());
    // Guarded, because the target may be destroyed while `finish` runs (by handlers of `finished`
    // or of the dragging flag); it then reads null and the drop is skipped.
    QPointer<QWidget> target = target_;
    const bool accepts = target && targetAccepts_ && data;
    if (accepts) {
        // Leave is sent here and `target_` cleared so that `finish` does not send a second leave.
        asTarget(target)->effectDragLeave();
        target_ = nullptr;
    }
    // The flag and the picture go before the drop is carried out, so that views rebuilt by
    // the drop's edit see a finished drag.
    finish(accepts);
    if (accepts && target) asTarget(target)->effectDrop(*data, pointer - data->hotSpot, pointer);
}

// Repeated calls do nothing, so the destructor, a cancel and a drop can all reach it without
// ending the drag twice.
void EffectDragSession::finish(bool dropped) {
    if (done_) return;
    done_ = true;
    qApp->removeEventFilter(this);
    if (target_ && targetAccepts_) asTarget(target_)->effectDragLeave();
    target_ = nullptr;
    if (picture_) picture_->deleteLater();
    endEffectDragMime(mime_.get());
    // The slot is cleared only while it still names this session.
    if (activeSession() == this) activeSession() = nullptr;
    if (data_.moveExisting && controller_) controller_->setDrag(false);
    emit finished(dropped);
    // Deferred deletion keeps the session alive through the current filter call and the handlers
    // of `finished`.
    deleteLater();
}

bool EffectDragSession::eventFilter(QObject* watched, QEvent* event) {
    if (done_) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A platform's mouse event reaches the filter for its window first and then for
            // the widget it is given to; the widget's is followed (tests send only that one).
            if (!watched->isWidgetType()) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Every mouse event over a widget is taken and swallowed by returning true, so no
            // widget reacts to presses, moves or releases during the drag.
            mouse->accept();
            const QPoint global = mouse->globalPosition().toPoint();
            if (event->type() == QEvent::MouseMove) {
                // A move without the left button held means its release was missed; the drag ends
                // without a drop.
                if (mouse->buttons() & Qt::LeftButton)
                    moveTo(global);
                else
                    finish(false);  // the button went up where we could not see it
            } else if (event->type() == QEvent::MouseButtonRelease &&
                       mouse->button() == Qt::LeftButton) {
                // Only the left button's release drops; other releases, presses and double-clicks
                // are swallowed with no effect.
                drop(global);
            }
            return true;
        }
        case QEvent::KeyPress:
            // Escape ends the drag and is swallowed; any other key passes on.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                finish(false);
                return true;
            }
            return false;
        case QEvent::ApplicationDeactivate:
            // Leaving the application ends the drag; the event is still passed on.
            finish(false);
            return false;
        default:
            return false;
    }
}
