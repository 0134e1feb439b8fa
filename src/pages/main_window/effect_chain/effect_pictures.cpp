/*
 * Supplies the chain's module, switch and menu-button pictures by category name, building file
 * paths from pictureKey and caching the finished pixmap for each path. A file that loads is scaled
 * to the fixed size. A file that does not load is replaced by a drawn box or circle, outlined in
 * the category's colour when on and in grey when off, with the name written inside boxes. The
 * cache keeps results, drawn replacements included, so each path is loaded and shaped once per
 * run.
 */
#include "pages/main_window/effect_chain/effect_pictures.h"

#include "common/common/rv_progress_color.h"
#include "pages/main_window/effect_chain/effect.h"
#include "widgets/common/asset_pixmap.h"

#include <QHash>
#include <QPainter>

namespace effect_pictures {
namespace {

const QString folder = QStringLiteral("assets/image/effect_chain/");

QColor categoryColour(const QString& name) {
    const auto colours = getProgressColor(name);
    // Uses the last of the category's progress colours, or a fixed colour when there are none.
    return colours.empty() ? QColor(0xF4, 0xB7, 0x55) : QColor::fromRgba(colours.back());
}

// The pictures are read once per run; a window rebuilds its chain often.
QPixmap cached(const QString& path, const std::function<QPixmap(const QPixmap&)>& shape) {
    static QHash<QString, QPixmap> pictures;
    // The first caller's shape decides the pixmap for a path, and later callers get it whatever
    // their name. For the shared off-switch path this is harmless, because its drawn circle
    // carries no name and is grey.
    if (auto it = pictures.constFind(path); it != pictures.constEnd()) return *it;
    const QPixmap made = shape(assetPixmap(path));
    pictures.insert(path, made);
    return made;
}

QPixmap drawn(QSize size, const QString& name, bool on, bool round) {
    QPixmap p(size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = on ? categoryColour(name) : QColor(0x55, 0x56, 0x5A);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(QColor(0x1D, 0x1E, 0x1F));
    // Inset by 1 px so the 1.5 px pen is not cut off at the pixmap's edge.
    const QRectF box = QRectF(p.rect()).adjusted(1, 1, -1, -1);
    if (round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 5, 5);
    if (!round) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, name);
    }
    return p;
}

QPixmap scaledOr(const QPixmap& picture, QSize size, const std::function<QPixmap()>& fallback) {
    if (picture.isNull()) return fallback();
    // Stretched to the exact size, ignoring the file's proportions.
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QString moduleButtonPath(const QString& name) {
    return folder + QStringLiteral("module_btn_") + pictureKey(name) + QStringLiteral(".png");
}

QString modulePath(const QString& name, bool on) {
    return folder + QStringLiteral("chain_img_") + pictureKey(name) +
           (on ? QStringLiteral("_on.png") : QStringLiteral("_off.png"));
}

QString switchPath(const QString& name, bool on) {
    if (!on) return folder + QStringLiteral("chain_btn_off.png");
    QString key = pictureKey(name);
    // The loop send/return categories share one "on" switch picture, and so do IR and cab; every
    // off switch uses the single file above.
    if (key == u"fxloop" || key == u"fxsnd" || key == u"fxrtn") key = QStringLiteral("fxloop");
    if (key == u"ir" || key == u"cab") key = QStringLiteral("cab&ir");
    return folder + QStringLiteral("chain_btn_") + key + QStringLiteral("_on.png");
}

QPixmap modulePicture(const QString& name, bool on) {
    return cached(modulePath(name, on), [&](const QPixmap& file) {
        return scaledOr(file, moduleSize, [&] { return drawn(moduleSize, name, on, false); });
    });
}

QPixmap switchPicture(const QString& name, bool on) {
    return cached(switchPath(name, on), [&](const QPixmap& file) {
        return scaledOr(file, switchSize, [&] { return drawn(switchSize, name, on, true); });
    });
}

QPixmap menuButtonPicture(const QString& name) {
    return cached(moduleButtonPath(name), [&](const QPixmap& file) {
        // A missing file gives a drawn box twice as wide as it is high, 68x34.
        if (file.isNull()) return drawn(QSize(menuButtonHeight * 2, menuButtonHeight), name, true, false);
        return file.scaledToHeight(menuButtonHeight, Qt::SmoothTransformation);
    });
}

}  // namespace effect_pictures
