/*
 * Builds the top bar as one horizontal row. It holds a fixed 220×40 logo label on the left, a
 * stretch, then the drum widget, a 10-pixel gap and the menu button. The logo is scaled once per
 * label size and device pixel ratio and reused through QPixmapCache on later builds.
 */
#include "pages/main_window/app_bar/rv_app_bar.h"

#include "pages/main_window/app_bar/rv_menu_button.h"
#include "pages/main_window/main_layout_pieces.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "widgets/common/asset_pixmap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmapCache>

namespace {

// The logo scaled into `size`. The picture is twice the size of its place, and the bar is built
// at every connection: the scaled copy is kept in the pixmap cache.
QPixmap fittedLogo(QSize size, qreal ratio) {
    // The key holds both the size and the ratio, so a screen with another ratio gets its own
    // scaled copy, for example "appLogo 220x40@2".
    const QString key =
        QStringLiteral("appLogo %1x%2@%3").arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap fitted;
    if (QPixmapCache::find(key, &fitted)) return fitted;
    const QPixmap picture = assetPixmap(QStringLiteral("assets/image/logo.png"));
    // A missing asset returns the null pixmap without caching it, so the next build tries to load
    // it again. The caller then leaves the label without a picture.
    if (picture.isNull()) return picture;
    // Scaling to size × ratio and then setting that ratio keeps the logo sharp on dense screens.
    // At ratio 2 the pixmap fits within 440×80 device pixels but lays out in 220×40.
    fitted = picture.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, fitted);
    return fitted;
}

}  // namespace

RvAppBar::RvAppBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvAppBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 10, 0);
    row->setSpacing(0);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("appLogo"));
    logo->setFixedSize(220, 40);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QPixmap fitted = fittedLogo(logo->size(), logo->devicePixelRatioF());
    if (!fitted.isNull()) logo->setPixmap(fitted);
    row->addWidget(logo);
    row->addStretch(1);

    drum_ = new RvDrumWidget(this);
    row->addWidget(drum_);
    row->addSpacing(10);
    menu_ = new RvMenuButton(this);
    row->addWidget(menu_);
}

QWidget* createRvAppBar(QWidget* parent) {
    return new RvAppBar(parent);
}
