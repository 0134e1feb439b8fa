#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/observable.h"

class LoadingDialog;
class WarningDialog;
class PromptDialog;
class LinearProgressDialog;
class OverlayRoute;

// The named arguments of DialogHelper::showWarningDialog, set by chained calls:
// WarningDialogOptions().withCancel(...).withClose(...).
struct WarningDialogOptions {
    // The confirm button's text, in its English wording; absent: "Continue".
    std::optional<QString> confirmTitle;
    // The window to show in; absent: the navigator's window.
    QWidget* context = nullptr;
    // Run after "Cancel" closed the dialog; absent: no "Cancel" button.
    std::function<void()> onCancel;
    // Run after the close picture (or Escape) closed the dialog. A caller that waits for an
    // answer passes its cancel action here, so that closing never leaves it waiting.
    std::function<void()> onClose;

    WarningDialogOptions& withConfirmTitle(const QString& text) {
        confirmTitle = text;
        return *this;
    }
    WarningDialogOptions& withContext(QWidget* window) {
        context = window;
        return *this;
    }
    WarningDialogOptions& withCancel(std::function<void()> action) {
        onCancel = std::move(action);
        return *this;
    }
    WarningDialogOptions& withClose(std::function<void()> action) {
        onClose = std::move(action);
        return *this;
    }
};

// The application's dialog service. Each operation shows its dialog as a modal layer of the
// window's overlay stack and returns at once with the dialog's handle; nothing waits for a
// dialog to close. Texts arrive in their English wording, the key of the translation tables: a
// dialog shows them in the current language and anew at each change of language, so that a
// dialog open during a switch follows it whole. A text the tables lack (one composed with a name
// or a number, or one translated already) is shown as it is, and stays so. Without a window to
// show in, nothing is shown and nullptr is returned.
class DialogHelper {
public:
    // The spinner with an optional text; only its handle or dismiss closes it.
    static LoadingDialog* showLoading(QWidget* context, const QString& text = QString());

    // A confirmation; buttons close the dialog first and then run their action.
    static WarningDialog* showWarningDialog(const QString& message, std::function<void()> onConfirm,
                                            const QString& title,
                                            WarningDialogOptions options = WarningDialogOptions());

    // A notice with one "OK" that runs onOk and then closes; a tap elsewhere closes it
    // without onOk. Shown in the navigator's window.
    static PromptDialog* textPromptDialog(std::function<void()> onOk, const QString& message,
                                          const QString& title);

    // A progress dialog the user cannot close, on observable values the caller keeps. Shown in
    // the navigator's window; `onFinish` runs at each redraw at 1.0 or more.
    static LinearProgressDialog* linearProgressDialog(Observable<double>& progress,
                                                      Observable<QString>& message,
                                                      const QString& title,
                                                      std::function<void()> onFinish = {});

    // Closes every dialog and alert above the page of the context's window at once.
    static void dismiss(QWidget* context);

    // The open layers of the context's window (the navigator's when absent), bottom first.
    static QList<OverlayRoute*> openDialogs(QWidget* context = nullptr);
};
