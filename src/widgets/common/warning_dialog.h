#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "widgets/common/overlay_route.h"

class QLabel;
class QPushButton;

// A confirmation: title bar with a close picture, the warning picture beside the message, and
// right-aligned buttons: "Cancel" (only with an onCancel action) and the confirm button. A
// button closes the dialog first and then runs its action. The close picture (and Escape)
// closes it and runs only `onClose`, which callers that wait for an answer set to their cancel
// action. Taps elsewhere do nothing. The texts are given in their English wording; the dialog
// shows them in the current language, and anew at each change of language (a text the tables
// lack is shown as it is).
class WarningDialog : public OverlayRoute {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString message;
        std::function<void()> onConfirm;
        std::function<void()> onCancel;       // absent: no "Cancel" button
        std::optional<QString> confirmTitle;  // absent: "Continue"
        std::function<void()> onClose;        // run after the close picture closed the dialog
    };

    WarningDialog(QWidget* window, Content content);

protected:
    QWidget* content() const override { return card_; }
    void backRequested() override { closeBy(content_.onClose); }
    void retranslate() override;

private:
    void closeBy(const std::function<void()>& action);

    Content content_;
    QWidget* card_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_;
};
