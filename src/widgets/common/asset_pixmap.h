#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

// A picture of the bundle ("assets/image/..."), found beside the executable. A missing picture
// gives a null pixmap, which the callers draw around.
inline QPixmap assetPixmap(const QString& relativePath) {
    return QPixmap(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relativePath);
}
