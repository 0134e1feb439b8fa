// The progress alert of the long jobs (IR import, preset export, delete and import).
#include <QLabel>

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "rv_components/alerts/alert_parts.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/eq_slider/eq_slider_widget.h"

namespace {

using namespace alert_parts;

// The equaliser slider in its progress form: a bar the user cannot move, 0 to 100 in whole
// percents with "%".
EQSliderWidget::Config barConfig(double percent) {
    EQSliderWidget::Config c;
    c.alignment = EQSliderAlignment::UpAndDown;
    c.isProgress = true;
    c.width = 300;
    c.height = 40;
    c.min = 0;
    c.max = 100;
    c.step = 1;
    // A NaN or infinite progress shows 0; any other value is held to 0..100, so 130 shows 100.
    c.value = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    c.symbol = QStringLiteral("%");
    c.lineColor = QColor(0xF4, 0xB7, 0x55);
    c.backgroundColor = QColor(0x21, 0x22, 0x25);
    c.fontSize = SharedTextSize::of(12);
    c.conversionCode = QStringLiteral("ValToStr_000000");
    c.operation = false;
    // With operation and enabled both off, the slider only displays; no drag or tap changes it.
    c.enabled = false;
    return c;
}

// The card and its pieces; `message` gets its text from the caller.
RvAlert* progressAlert(QWidget* context, const QString& title, QLabel** message,
                       EQSliderWidget** bar) {
    // Null when neither `context` nor the navigator gives a window; the builders then return null
    // and make nothing.
    QWidget* window = RvAlert::windowFor(context);
    if (!window) return nullptr;
    // userMayClose is false: neither a tap beside the card nor Escape closes it, only the caller's
    // handle.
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
    *bar = new EQSliderWidget(barConfig(0), card);
    (*bar)->setObjectName(QStringLiteral("progressBar"));
    column->addWidget(*bar, 0, Qt::AlignHCenter);
    return alert;
}

void follow(RvAlert* alert, EQSliderWidget* bar, Observable<double>& progress) {
    // The present value is applied before listening, so the bar is right even if no change ever
    // comes; open comes last, once the card has its content.
    bar->apply(barConfig(progress.value()));
    progress.listen(bar, [bar](const double& v) { bar->apply(barConfig(v)); });
    alert->open();
}

}  // namespace

RvAlert* RvAlertWidget::getProgressAlert(QWidget* context, const QString& title,
                                         const QString& message, Observable<double>& progress) {
    QLabel* text = nullptr;
    EQSliderWidget* bar = nullptr;
    // progressAlert fills `text` and `bar` only when it returns an alert, so they are used only
    // after the null check.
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
    EQSliderWidget* bar = nullptr;
    RvAlert* alert = progressAlert(context, title, &text, &bar);
    if (!alert) return nullptr;
    text->setText(message.value());
    // The label then follows later texts, e.g. the import's "1/3" turning to "2/3".
    message.listen(text, [text](const QString& t) { text->setText(t); });
    follow(alert, bar, progress);
    return alert;
}
