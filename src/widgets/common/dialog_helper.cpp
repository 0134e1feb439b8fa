/*
 * Opens each dialog by resolving a top-level window, building the dialog on it and pushing it onto
 * that window's overlay stack, then hands back the dialog without waiting. windowOf falls back to
 * the navigator's context and warns when neither exists; in that case every show returns nullptr
 * and dismiss does nothing.
 */
#include "widgets/common/dialog_helper.h"

#include <QDebug>

#include "widgets/common/linear_progress_dialog.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/navigator.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/common/prompt_dialog.h"
#include "widgets/common/warning_dialog.h"

namespace {

QWidget* windowOf(QWidget* context) {
    QWidget* w = context ? context : Navigator::navigatorContext();
    if (!w) qWarning() << "DialogHelper: no window to show the dialog in";
    // Returns the context's top-level window, so that a dialog asked for from a nested widget
    // covers the whole window.
    return w ? w->window() : nullptr;
}

template <class Route>
Route* pushed(Route* route) {
    // Returns the route typed as given, so that each show hands back its own dialog type.
    OverlayStack::of(route->parentWidget())->push(route);
    return route;
}

}  // namespace

LoadingDialog* DialogHelper::showLoading(QWidget* context, const QString& text) {
    QWidget* window = windowOf(context);
    return window ? pushed(new LoadingDialog(window, text)) : nullptr;
}

WarningDialog* DialogHelper::showWarningDialog(const QString& message,
                                               std::function<void()> onConfirm,
                                               const QString& title, WarningDialogOptions options) {
    QWidget* window = windowOf(options.context);
    if (!window) return nullptr;
    // The options were taken by value, so their texts and actions are moved into the dialog's
    // arguments.
    return pushed(new WarningDialog(
        window, {title, message, std::move(onConfirm), std::move(options.onCancel),
                 std::move(options.confirmTitle), std::move(options.onClose)}));
}

PromptDialog* DialogHelper::textPromptDialog(std::function<void()> onOk, const QString& message,
                                             const QString& title) {
    QWidget* window = windowOf(nullptr);
    return window ? pushed(new PromptDialog(window, message, title, std::move(onOk))) : nullptr;
}

LinearProgressDialog* DialogHelper::linearProgressDialog(Observable<double>& progress,
                                                         Observable<QString>& message,
                                                         const QString& title,
                                                         std::function<void()> onFinish) {
    QWidget* window = windowOf(nullptr);
    if (!window) return nullptr;
    return pushed(new LinearProgressDialog(window, progress, message, title, std::move(onFinish)));
}

void DialogHelper::dismiss(QWidget* context) {
    if (QWidget* window = windowOf(context)) OverlayStack::of(window)->dismiss();
}

QList<OverlayRoute*> DialogHelper::openDialogs(QWidget* context) {
    // Unlike the shows, this looks up the window without a warning: having no window simply gives
    // an empty list.
    QWidget* window = context ? context->window() : Navigator::navigatorContext();
    return window ? OverlayStack::of(window)->routes() : QList<OverlayRoute*>();
}
