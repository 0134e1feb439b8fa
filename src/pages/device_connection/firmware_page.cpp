/*
 * Builds the firmware-update page as one fixed column of picture, title, progress line, update
 * button and hint, and ties the line and the button to the two observables it is given. Visibility
 * is decided only in refresh, which runs at the end of construction and again from each
 * observable's listener. A click on the button is only re-emitted as updateRequested; the page
 * starts nothing itself.
 */
#include "pages/device_connection/firmware_page.h"

#include "app/shared_text_sizes.h"
#include "common/l10n/rv_translator.h"
#include "pages/device_connection/page_text.h"
#include "widgets/common/asset_pixmap.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FirmwarePage::FirmwarePage(Observable<double>& progress,
                           Observable<std::optional<QString>>& pendingPath, QWidget* parent)
    : QWidget(parent), progress_(progress), pendingPath_(pendingPath) {
    setObjectName(QStringLiteral("firmwarePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("firmwarePicture"));
    picture->setFixedHeight(240);
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap =
        assetPixmap(QStringLiteral("assets/image/Connect/img_device_connected.png"));
    // Without the asset the label stays empty but keeps its 240 px height, so the rest of the
    // column does not move.
    if (!pixmap.isNull()) picture->setPixmap(pixmap.scaledToHeight(240, Qt::SmoothTransformation));

    auto* title = pageText(QStringLiteral("Device Connected"), fontSize20, "#CCCCCC", this);
    title->setObjectName(QStringLiteral("firmwareTitle"));
    title->setFixedWidth(200);

    updating_ =
        pageText(QStringLiteral("Updating, please keep the device connected and do not shut down"),
                 fontSize20, "#666666", this);
    updating_->setObjectName(QStringLiteral("firmwareUpdatingText"));

    button_ = new QPushButton(rvTr(QStringLiteral("Firmware Update")), this);
    button_->setObjectName(QStringLiteral("firmwareUpdateButton"));
    button_->setFixedSize(200, 40);
    button_->setCursor(Qt::PointingHandCursor);
    QFont font = button_->font();
    font.setPixelSize(static_cast<int>(fontSize20));
    button_->setFont(font);
    button_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #F4B755; background: rgba(244, 183, 85, 128); border: none; "
        "border-radius: 10px; }"));
    connect(button_, &QPushButton::clicked, this, &FirmwarePage::updateRequested);

    auto* hint = pageText(QStringLiteral("If the device is not connected for a long time, please "
                                         "try restarting the device or software."),
                          fontSize20, "#999999", this);

    // Stretch factors 6, 3, 1, 2 and 5 share the spare height; with 170 px spare the gaps get 60,
    // 30, 10, 20 and 50 px.
    layout->addStretch(6);
    layout->addWidget(picture);
    layout->addStretch(3);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(updating_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    layout->addWidget(hint);
    layout->addStretch(5);

    progress.listen(this, [this](const double&) { refresh(); });
    pendingPath.listen(this, [this](const std::optional<QString>&) { refresh(); });
    refresh();
}

void FirmwarePage::refresh() {
    // Progress 0.5 shows the updating line and hides the button; progress 0 with no pending path
    // hides the line and shows the button.
    updating_->setVisible(progress_() != 0);
    button_->setVisible(!(progress_() > 0) && !pendingPath_().has_value());
}
