/*
 * Keeps at most one toast for the whole run in function-local statics: the widget, its single-shot
 * removal timer and the durations. Each show stops the old timer and removes the old toast. It
 * then builds a new widget over the navigator's window, makes it that window's top layer and
 * schedules its removal after lifeMs.
 */
#include "widgets/common/toast.h"

#include <QTimer>

#include "widgets/common/navigator.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/common/toast_widget.h"

namespace {

// The toast on screen and its pending removal; one pair per run.
QPointer<ToastWidget>& shownToast() {
    static QPointer<ToastWidget> toast;
    return toast;
}
QPointer<QTimer>& removalTimer() {
    static QPointer<QTimer> timer;
    return timer;
}
Toast::Durations& currentDurations() {
    static Toast::Durations d;
    return d;
}

void removeShown() {
    if (ToastWidget* t = shownToast().data()) {
        t->hide();
        t->deleteLater();
    }
    // Cleared here so that current() returns nullptr at once, before the deferred deletion
    // happens.
    shownToast() = nullptr;
}

}  // namespace

QString toString(ToastMessageType kind) {
    switch (kind) {
        case ToastMessageType::success:
            return QStringLiteral("ToastMessageType.success");
        case ToastMessageType::delete_:
            return QStringLiteral("ToastMessageType.delete");
        case ToastMessageType::warning:
            return QStringLiteral("ToastMessageType.warning");
    }
    // A value outside the enum falls through the switch and gives an empty string.
    return QString();
}

void Toast::showToast(const QString& text, ToastMessageType kind) {
    if (QTimer* timer = removalTimer().data()) {
        timer->stop();
        timer->deleteLater();
    }
    removalTimer() = nullptr;
    removeShown();

    QWidget* window = Navigator::navigatorKey();
    if (!window) return;
    // The toast uses the navigator widget's top-level window, so it spans that whole window.
    window = window->window();
    auto* toast = new ToastWidget(window, text, kind, currentDurations().animationMs);
    shownToast() = toast;
    OverlayStack::of(window)->setTopLayer(toast);

    // The timer is a child of the toast, so it is deleted along with it.
    auto* timer = new QTimer(toast);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, toast, [] {
        removalTimer() = nullptr;
        removeShown();
    });
    timer->start(currentDurations().lifeMs);
    removalTimer() = timer;
    emit events().shown(kind, text);
}

ToastWidget* Toast::current() {
    return shownToast().data();
}

void Toast::setDurations(Durations durations) {
    currentDurations() = durations;
}
Toast::Durations Toast::durations() {
    return currentDurations();
}

Toast& Toast::events() {
    static Toast notifier;
    return notifier;
}
