/*
 * Builds a fixed-width card on an overlay route: a title row with a close cross, a divider, the
 * message and an OK button. It keeps the untranslated texts so that retranslate can refill the
 * labels, and the constructor calls it once to fill them. The OK handler runs onOk before closing,
 * so a dialog that onOk pushes is pushed while this one is still open.
 */
#include "widgets/common/prompt_dialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/l10n/rv_translator.h"
#include "widgets/common/close_cross_button.h"
#include "widgets/common/dialog_parts.h"
#include "widgets/common/shared_text_size.h"

PromptDialog::PromptDialog(QWidget* window, const QString& message, const QString& title,
                           std::function<void()> onOk)
    : OverlayRoute(window), message_(message), title_(title), onOk_(std::move(onOk)) {
    setObjectName(QStringLiteral("promptDialog"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setFixedWidth(400);
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral(
        "#card { background: #181818; border: 1px solid #1D1E1F; border-radius: 4px; }"));

    titleLabel_ = dialog_parts::textLabel(QString(), "title", "#CCCCCC", 16, card_);
    // At most three lines of title.
    titleLabel_->setMaximumHeight(QFontMetrics(titleLabel_->font()).lineSpacing() * 3 + 2);
    auto* cross = new CloseCrossButton(20, QColor(0xCC, 0xCC, 0xCC), QPixmap(), card_);
    // The cross only closes the route and does not run onOk.
    connect(cross, &QAbstractButton::clicked, this, &PromptDialog::closeRoute);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel_, 1);
    titleRow->addWidget(cross, 0, Qt::AlignTop);

    auto* divider = dialog_parts::divider(card_);

    messageLabel_ = dialog_parts::textLabel(QString(), "message", "#CECECE", 14, card_);

    ok_ = new QPushButton(card_);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setFixedSize(80, 40);
    // The button never takes focus, so key presses stay with the route's own key handling.
    ok_->setFocusPolicy(Qt::NoFocus);
    ok_->setCursor(Qt::PointingHandCursor);
    // The plate image is looked up beside the executable, not in the working directory.
    const QString plate = QCoreApplication::applicationDirPath() +
                          QStringLiteral("/assets/image/common/window_bg_ok.png");
    ok_->setStyleSheet(QStringLiteral("QPushButton { color: #F4B755; font-size: %1px; border: none;"
                                      " background: #2B2C2E; border-image: url(\"%2\"); }")
                           .arg(SharedTextSize::of(14))
                           .arg(plate));
    connect(ok_, &QPushButton::clicked, this, [this] {
        // A click that arrives after the route has closed does nothing.
        if (!isOpen()) return;
        const std::function<void()> run = onOk_;
        if (run) run();
        closeRoute();  // this dialog, even when onOk opened another one above it
    });
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(ok_);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addSpacing(20);
    column->addWidget(divider);
    column->addSpacing(20);
    column->addWidget(messageLabel_);
    column->addSpacing(30);
    column->addLayout(okRow);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card_, 0, Qt::AlignCenter);
    retranslate();
}

void PromptDialog::retranslate() {
    titleLabel_->setText(rvTr(title_));
    messageLabel_->setText(rvTr(message_));
    // The OK label also goes through the translator, so it follows the language like the title and
    // message.
    ok_->setText(rvTr(QStringLiteral("OK")));
}
