/*
 * Converts a window rectangle to and from the "x,y,w,h" text of the frame message. Example:
 * QRect(10,20,300,200) becomes "10,20,300,200", and parseFrame reads it back, allowing spaces
 * around numbers.
 */
#include "platform/multi_window/multi_window_control.h"

#include <QStringList>

namespace multi_window_control {

QString frameText(const QRect& frame) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QRect> parseFrame(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // A zero or negative width or height is refused, while positions may be negative.
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace multi_window_control
