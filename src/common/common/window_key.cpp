/*
 * Converts window kinds to their "WindowKey." texts and back, matching only the part after the
 * last dot.
 */
#include "common/common/window_key.h"

#include <QDebug>
#include <QStringList>

QString windowKeyText(WindowKey key) {
    switch (key) {
        case WindowKey::globalSettings:
            return QStringLiteral("WindowKey.globalSettings");
        case WindowKey::globalEQ:
            return QStringLiteral("WindowKey.globalEQ");
        case WindowKey::globalFW:
            return QStringLiteral("WindowKey.globalFW");
        case WindowKey::patchSettings:
            return QStringLiteral("WindowKey.patchSettings");
        case WindowKey::globalAbout:
            return QStringLiteral("WindowKey.globalAbout");
        case WindowKey::globalHistory:
            return QStringLiteral("WindowKey.globalHistory");
    }
    // Reached only for a value outside the six named kinds, which gives the empty text.
    return {};
}

namespace {
QString afterLastDot(const QString& text) {
    // With no dot, lastIndexOf gives -1, so the whole text is kept. "a.b.globalEQ" gives
    // "globalEQ", and "globalEQ." gives the empty text, which matches no kind.
    return text.mid(text.lastIndexOf('.') + 1);
}
}  // namespace

std::optional<WindowKey> enumFromString(const QString& text, QString* error) {
    const QString wanted = afterLastDot(text);
    QStringList names;
    for (WindowKey key : kWindowKeys) {
        const QString name = windowKeyText(key);
        if (afterLastDot(name) == wanted) return key;
        names << name;
    }
    // Reached only after every kind has failed to match, so the message lists all six texts.
    const QString message = QStringLiteral("string转枚举类型出现异常，values:[%1], value:%2")
                                .arg(names.join(QStringLiteral(", ")), text);
    qDebug().noquote() << message;
    if (error) *error = message;
    return std::nullopt;
}
