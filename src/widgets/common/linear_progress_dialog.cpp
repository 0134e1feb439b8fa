/*
 * Builds a fixed 450-wide card, centred in the route, holding a title, divider, message and bar,
 * and keeps it in step with the caller's two observables: each change of either calls redraw with
 * both current values. redraw stores the message as given, shows its translation, and schedules
 * onFinish once the progress reaches 1.0.
 */
#include "widgets/common/linear_progress_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/l10n/rv_translator.h"
#include "widgets/common/dialog_parts.h"
#include "widgets/common/shared_text_size.h"

ProgressBarStrip::ProgressBarStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bar"));
    setFixedHeight(12);
}

void ProgressBarStrip::setValue(double value) {
    value_ = value;
    update();
}

void ProgressBarStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x3A, 0x3B, 0x43));
    // Out-of-range values are clamped: 0.25 on a 400-wide strip fills 100 px, 1.7 fills it all,
    // and a negative value fills none.
    const double fraction = std::clamp(value_, 0.0, 1.0);
    p.fillRect(QRectF(0, 0, width() * fraction, height()), QColor(0xF4, 0xB7, 0x55));
}

LinearProgressDialog::LinearProgressDialog(QWidget* window, Observable<double>& progress,
                                           Observable<QString>& message, const QString& title,
                                           std::function<void()> onFinish)
    : OverlayRoute(window), title_(title), onFinish_(std::move(onFinish)) {
    setObjectName(QStringLiteral("progressDialog"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setFixedWidth(450);
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral("#card { background: #181818; border-radius: 4px; }"));

    titleLabel_ = dialog_parts::textLabel(QString(), "title", "#CCCCCC", 16, card_);
    auto* divider = dialog_parts::divider(card_);
    message_ = dialog_parts::textLabel(QString(), "message", "#CCCCCC", 14, card_);
    bar_ = new ProgressBarStrip(card_);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(0);
    column->addWidget(titleLabel_);
    column->addSpacing(20);
    column->addWidget(divider);
    column->addSpacing(20);
    column->addWidget(message_);
    column->addSpacing(8);
    column->addWidget(bar_);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card_, 0, Qt::AlignCenter);

    Observable<double>* p = &progress;
    Observable<QString>* m = &message;
    // Each listener reads the other observable's current value through its pointer, so a change to
    // one never redraws with a stale copy of the other.
    progress.listen(this, [this, m](const double& v) { redraw(v, m->value()); });
    message.listen(this, [this, p](const QString& t) { redraw(p->value(), t); });
    // retranslate sets the title; the redraw that follows sets the message and the bar from the
    // values held now.
    retranslate();
    redraw(progress.value(), message.value());
}

double LinearProgressDialog::shownProgress() const {
    return bar_->value();
}
QString LinearProgressDialog::shownMessage() const {
    return message_->text();
}

void LinearProgressDialog::retranslate() {
    titleLabel_->setText(rvTr(title_));
    // Translates from the stored English message rather than from the label's text, which may
    // already be translated.
    message_->setText(rvTr(messageText_));
}

void LinearProgressDialog::redraw(double progress, const QString& message) {
    messageText_ = message;
    message_->setText(rvTr(message));
    bar_->setValue(progress);
    // Nothing is scheduled below 1.0, without onFinish, or while a run is already queued.
    if (progress < 1.0 || !onFinish_ || finishPending_) return;
    // Run once the change that reached 1.0 has been handled; several redraws of one turn
    // run it once.
    finishPending_ = true;
    QTimer::singleShot(0, this, [this] {
        finishPending_ = false;
        // A dialog that is closed before this queued call runs no longer runs onFinish.
        if (isOpen() && onFinish_) onFinish_();
    });
}
