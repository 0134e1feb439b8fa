#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The chain's pictures of a category by its display name. A missing picture is drawn in the
// category's colours with its name, so the chain stays usable without its files.
namespace effect_pictures {

inline constexpr QSize moduleSize{54, 76};
inline constexpr QSize switchSize{24, 24};
inline constexpr int menuButtonHeight = 34;

QString moduleButtonPath(const QString& name);
QString modulePath(const QString& name, bool on);
QString switchPath(const QString& name, bool on);

// At the sizes above (the menu button 34 high, its width from the picture).
QPixmap modulePicture(const QString& name, bool on);
QPixmap switchPicture(const QString& name, bool on);
QPixmap menuButtonPicture(const QString& name);

}  // namespace effect_pictures
