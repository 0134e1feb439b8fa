// The progress alert of the long jobs (IR import, preset export, delete and import).
#include <QLabel>
#include <QVBoxLayout>

#include "rv_components/alerts/alert_parts.h"
#include "rv_components/alerts/progress_alert_bar.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"

namespace {

using namespace alert_parts;

// The card and its pieces; `message` gets its text from the caller.
RvAlert* progressAlert(QWidget* context, const QString& title, QLabel** message,
                       ProgressAlertBar** bar) {
    QWidget* window = RvAlert::windowFor(context);
    if (!window) return nullptr;
    auto* alert = new RvAlert(window, {RvAlert::Entrance::slideUp, false});
    alert->setObjectName(QStringLiteral("progressAlert"));
    QWidget* card = alert->card();
    card->setFixedWidth(400);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(30, 24, 30, 24);
    column->setSpacing(0);
    auto* titleLabel = label(title, "title", "#CCCCCC", 16, card, true);
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    column->addSpacing(14);
    column->addWidget(rule("#666666", card));
    column->addSpacing(20);
    *message = label(QString(), "message", "#8B8E93", 14, card, true);
    (*message)->setAlignment(Qt::AlignCenter);
    (*message)->setWordWrap(true);
    column->addWidget(*message);
    column->addSpacing(16);
    *bar = new ProgressAlertBar(card);
    column->addWidget(*bar, 0, Qt::AlignHCenter);
    return alert;
}

void follow(RvAlert* alert, ProgressAlertBar* bar, Observable<double>& progress) {
    bar->setValue(progress.value());
    progress.listen(bar, [bar](const double& v) { bar->setValue(v); });
    alert->open();
}

}  // namespace

RvAlert* RvAlertWidget::getProgressAlert(QWidget* context, const QString& title,
                                         const QString& message, Observable<double>& progress) {
    QLabel* text = nullptr;
    ProgressAlertBar* bar = nullptr;
    RvAlert* alert = progressAlert(context, title, &text, &bar);
    if (!alert) return nullptr;
    text->setText(message);
    follow(alert, bar, progress);
    return alert;
}

RvAlert* RvAlertWidget::getProgressAlert(QWidget* context, const QString& title,
                                         Observable<QString>& message,
                                         Observable<double>& progress) {
    QLabel* text = nullptr;
    ProgressAlertBar* bar = nullptr;
    RvAlert* alert = progressAlert(context, title, &text, &bar);
    if (!alert) return nullptr;
    text->setText(message.value());
    message.listen(text, [text](const QString& t) { text->setText(t); });
    follow(alert, bar, progress);
    return alert;
}
