#pragma once

#include <QString>

#include <functional>

#include "widgets/common/overlay_route.h"

class QLabel;
class QPushButton;

// A one-button notice: title with a close cross, a divider, the message and "OK". "OK" runs
// `onOk` and then closes this dialog; the cross, Escape or a tap anywhere else closes it
// without running `onOk`. The title and the message are given in their English wording and
// shown in the current language, anew at each change of language.
class PromptDialog : public OverlayRoute {
    Q_OBJECT
public:
    PromptDialog(QWidget* window, const QString& message, const QString& title,
                 std::function<void()> onOk);

protected:
    QWidget* content() const override { return card_; }
    void tappedOutside() override { closeRoute(); }
    void tappedContent() override { closeRoute(); }
    void retranslate() override;

private:
    QString message_;
    QString title_;
    std::function<void()> onOk_;
    QWidget* card_;
    QLabel* titleLabel_;
    QLabel* messageLabel_;
    QPushButton* ok_;
};
