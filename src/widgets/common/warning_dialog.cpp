/*
 * Builds a warning card on an overlay route: a title bar with a close button, an icon beside a
 * wrapped message, and a row with an optional Cancel and a Confirm button. Each button goes
 * through closeBy with its own action from the content, which closes the route first and then runs
 * the action. The content keeps the untranslated texts; retranslate refills the title, message and
 * button labels, and the constructor calls it once.
 */
#include "widgets/common/warning_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/l10n/rv_translator.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/close_cross_button.h"
#include "widgets/common/shared_text_size.h"

namespace {

// Makes one flat dialog button that differs only in object name and text colour; its font follows
// the shared size for 14, and it is at least 80 by 34 pixels, growing with its text.
QPushButton* dialogButton(const QString& objectName, const char* textColor, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    // The button never takes focus, so keys stay with the route.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(80, 34);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: #2B2C2E; border: none;"
                                    " border-radius: 4px; padding: 0 14px; font-size: %2px; }"
                                    "QPushButton:hover { background: #37383B; }")
                         .arg(QLatin1String(textColor))
                         .arg(SharedTextSize::of(14)));
    return b;
}

}  // namespace

WarningDialog::WarningDialog(QWidget* window, Content content)
    : OverlayRoute(window), content_(std::move(content)) {
    setObjectName(QStringLiteral("warningDialog"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setFixedWidth(400);
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral("#card { background: #1D1E1F; border-radius: 4px; }"));

    auto* titleBar = new QWidget(card_);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setStyleSheet(QStringLiteral("#titleBar { background: #2B2C2E; }"));
    title_ = new QLabel(titleBar);
    title_->setObjectName(QStringLiteral("title"));
    title_->setStyleSheet(QStringLiteral(
        "background: transparent; color: white; font-size: 16px; font-weight: bold;"));
    auto* close = new CloseCrossButton(
        24, QColor(0xCC, 0xCC, 0xCC),
        assetPixmap(QStringLiteral("assets/image/common/btn_close.png")), titleBar);
    // The close button runs content_.onClose, which may be empty, in which case closeBy only
    // closes.
    connect(close, &QAbstractButton::clicked, this, [this] { closeBy(content_.onClose); });
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(16, 8, 10, 8);
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(close);

    auto* icon = new QLabel(card_);
    icon->setFixedSize(30, 30);
    // Scaled contents fit a picture of any size into the 30 by 30 label.
    icon->setScaledContents(true);
    if (const QPixmap picture =
            assetPixmap(QStringLiteral("assets/image/common/pop_icon_warnings.png"));
        !picture.isNull()) {
        icon->setPixmap(picture);
    } else {  // drawn when the bundle lacks the picture
        icon->setText(QStringLiteral("!"));
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(
            QStringLiteral("background: transparent; color: #F4B755; font-weight: bold;"
                           " font-size: 18px; border: 2px solid #F4B755;"
                           " border-radius: 15px;"));
    }
    message_ = new QLabel(card_);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setStyleSheet(
        QStringLiteral("background: transparent; color: white; font-size: %1px;")
            .arg(SharedTextSize::of(14)));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addWidget(message_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Cancel is created only when onCancel is set, so without it Confirm stands alone; this is why
    // retranslate checks cancel_.
    if (content_.onCancel) {
        cancel_ = dialogButton(QStringLiteral("cancel"), "#9E9E9E", card_);
        connect(cancel_, &QPushButton::clicked, this, [this] { closeBy(content_.onCancel); });
        buttons->addWidget(cancel_);
    }
    confirm_ = dialogButton(QStringLiteral("confirm"), "#F4B755", card_);
    connect(confirm_, &QPushButton::clicked, this, [this] { closeBy(content_.onConfirm); });
    buttons->addWidget(confirm_);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(20, 20, 20, 20);
    inner->setSpacing(24);
    inner->addLayout(body);
    inner->addLayout(buttons);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar);
    column->addLayout(inner);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card_, 0, Qt::AlignCenter);
    retranslate();
}

void WarningDialog::retranslate() {
    title_->setText(rvTr(content_.title));
    message_->setText(rvTr(content_.message));
    if (cancel_) cancel_->setText(rvTr(QStringLiteral("Cancel")));
    // Confirm reads "Continue" unless confirmTitle gives another English wording; either one is
    // translated.
    confirm_->setText(rvTr(content_.confirmTitle.value_or(QStringLiteral("Continue"))));
}

void WarningDialog::closeBy(const std::function<void()>& action) {
    // A click that arrives after the route has closed is ignored.
    if (!isOpen()) return;
    // Copied: the route is gone once closed, and the action may open the next dialog.
    const std::function<void()> run = action;
    // Because closing comes first, focus is handed back before any dialog the action opens takes
    // focus for itself.
    closeRoute();
    if (run) run();
}
