/*
 * Builds the static page shown when no pedal is connected: a picture, a title and a hint in one
 * column, with nothing updated after construction.
 */
#include "pages/device_connection/no_device_page.h"

#include "app/shared_text_sizes.h"
#include "pages/device_connection/page_text.h"
#include "widgets/common/asset_pixmap.h"

#include <QLabel>
#include <QVBoxLayout>

NoDevicePage::NoDevicePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noDevicePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("noDevicePicture"));
    picture->setFixedHeight(240);
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap = assetPixmap(QStringLiteral("assets/image/Connect/img_no_device.png"));
    // A missing asset leaves an empty 240 px label.
    if (!pixmap.isNull()) picture->setPixmap(pixmap.scaledToHeight(240, Qt::SmoothTransformation));

    // Stretches 2 and 1 place the content above the middle: with 90 px spare, 60 go above the
    // picture and 30 below the hint.
    layout->addStretch(2);
    layout->addWidget(picture);
    layout->addWidget(pageText(QStringLiteral("No Device Connected"), fontSize22, "#999999", this));
    layout->addSpacing(50);
    layout->addWidget(
        pageText(QStringLiteral("If the device is not connected for a long time, please try "
                                "restarting the device or software."),
                 fontSize20, "#999999", this));
    layout->addStretch(1);
}
