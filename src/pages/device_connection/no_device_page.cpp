#include "pages/device_connection/no_device_page.h"

#include "app/shared_text_sizes.h"
#include "common/l10n/rv_translator.h"
#include "widgets/common/asset_pixmap.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* makeText(const QString& english, double size, QWidget* parent) {
    auto* label = new QLabel(rvTr(english), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(static_cast<int>(size));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #999999; background: transparent;"));
    return label;
}

}  // namespace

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
    if (!pixmap.isNull()) picture->setPixmap(pixmap.scaledToHeight(240, Qt::SmoothTransformation));

    layout->addStretch(2);
    layout->addWidget(picture);
    layout->addWidget(makeText(QStringLiteral("No Device Connected"), fontSize22, this));
    layout->addSpacing(50);
    layout->addWidget(
        makeText(QStringLiteral("If the device is not connected for a long time, please try "
                                "restarting the device or software."),
                 fontSize20, this));
    layout->addStretch(1);
}
