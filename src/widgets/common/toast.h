#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class ToastWidget;

// The kinds of toast; they differ only in their icon.
enum class ToastMessageType { success = 0, delete_ = 1, warning = 2 };

// "ToastMessageType." followed by the kind's name.
QString toString(ToastMessageType kind);

// Shows a short result or refusal in a pill near the bottom of the navigator's window that
// rises and fades in, then sinks and fades out, and is gone after its life (2 s). One toast at
// a time: a new one removes the one shown at once and gets its own full life. The text is
// shown as given (callers translate it). Without a navigator window nothing is shown.
class Toast : public QObject {
    Q_OBJECT
public:
    static void showToast(const QString& text, ToastMessageType kind);

    // The toast on screen, or nullptr.
    static ToastWidget* current();

    // Life of a toast and length of each of its two animations; tests shorten them.
    struct Durations {
        int lifeMs = 2000;
        int animationMs = 1000;
    };
    static void setDurations(Durations durations);
    static Durations durations();

    // Tells every toast shown; for tests of the callers.
    static Toast& events();

signals:
    void shown(ToastMessageType kind, const QString& text);

private:
    Toast() = default;
};

// The operations callers use, one per kind.
struct ExToast {
    static void showToast(const QString& text) {
        Toast::showToast(text, ToastMessageType::success);
    }
    static void showWarningToast(const QString& text) {
        Toast::showToast(text, ToastMessageType::warning);
    }
    static void showDeleteToast(const QString& text) {
        Toast::showToast(text, ToastMessageType::delete_);
    }
};
