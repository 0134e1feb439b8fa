#pragma once

#include <QString>

#include <functional>

#include "platform/observable.h"
#include "widgets/common/overlay_route.h"

class QLabel;

// The bar of the progress dialog: a 12-high track filled to the value (0.0 to 1.0).
class ProgressBarStrip : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarStrip(QWidget* parent);
    void setValue(double value);
    double value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
};

// A progress dialog that the user cannot close: title, divider, the current message and a bar.
// The caller owns the two observable values and may change them while the dialog is shown;
// each change redraws it, and each redraw while the progress holds 1.0 or more runs
// `onFinish` (after the change has been handled, so it may close the dialog). Once the dialog
// is closed `onFinish` never runs again. The title and the messages are given in their English
// wording and shown in the current language, anew at each change of language; a message the
// tables lack (a percentage) is shown as it is.
class LinearProgressDialog : public OverlayRoute {
    Q_OBJECT
public:
    LinearProgressDialog(QWidget* window, Observable<double>& progress,
                         Observable<QString>& message, const QString& title,
                         std::function<void()> onFinish);

    double shownProgress() const;
    QString shownMessage() const;

protected:
    QWidget* content() const override { return card_; }
    void backRequested() override {}
    void retranslate() override;

private:
    void redraw(double progress, const QString& message);

    QString title_;
    QString messageText_;  // the message as given
    std::function<void()> onFinish_;
    QWidget* card_;
    QLabel* titleLabel_;
    QLabel* message_;
    ProgressBarStrip* bar_;
    bool finishPending_ = false;
};
