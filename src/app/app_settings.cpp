/*
 * Reads the main window's start-up values, font size and language from a QSettings store, and
 * writes back the window size and the first-run mark. Each reader falls back to a default when a
 * key is absent or does not convert. Each writer syncs at once, so a later reader or a later run
 * sees the value.
 */
#include "app/app_settings.h"

#include <algorithm>

namespace app_settings {

namespace {

// An absent key gives an invalid variant, whose conversion fails, so an absent value and an
// unreadable one both take the fallback.
double readReal(QSettings& settings, const char* key, double fallback) {
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok ? value : fallback;
}

}  // namespace

StartupSettings readStartupSettings(QSettings& settings) {
    StartupSettings result;
    // Traced: a stored width of 1200.7 stays below the 1e6 cap, is cut to 1200 by the cast to int,
    // and is then raised to the minimum 1400.
    const double width = readReal(settings, windowWidthKey, minimumWidth);
    const double height = readReal(settings, windowHeightKey, minimumHeight);
    // A size below the minimum (or a value of the wrong kind) would open a window that cannot
    // show the layout; the larger limit is the screen, which the window placement applies.
    result.windowSize = QSize(std::max(minimumWidth, static_cast<int>(std::min(width, 1e6))),
                              std::max(minimumHeight, static_cast<int>(std::min(height, 1e6))));
    const QVariant first = settings.value(firstInstallationKey);
    if (first.isValid()) {
        // Only "false" or "0", after trimming and ignoring case, clear the flag; any other text,
        // such as "no", leaves it true. A stored bool false reads as "false".
        const QString text = first.toString().trimmed().toLower();
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            result.firstInstallation = false;
    }
    const QVariant language = settings.value(softwareLanguageKey);
    if (language.isValid()) result.softwareLanguage = language.toString();
    return result;
}

std::optional<int> readFontSize(QSettings& settings) {
    const QVariant value = settings.value(fontSizeKey);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// Only the exact text "zh" counts as stored Chinese, so a stored "zh_CN" gives en_US, while a
// system locale "zh_TW" gives zh_CN.
QString localeFor(const std::optional<QString>& softwareLanguage, const QString& systemLocale) {
    if (softwareLanguage)
        return *softwareLanguage == QLatin1String("zh") ? QStringLiteral("zh_CN")
                                                        : QStringLiteral("en_US");
    return systemLocale.startsWith(QLatin1String("zh")) ? QStringLiteral("zh_CN")
                                                        : QStringLiteral("en_US");
}

void storeWindowSize(QSettings& settings, QSize size) {
    settings.setValue(windowWidthKey, static_cast<double>(size.width()));
    settings.setValue(windowHeightKey, static_cast<double>(size.height()));
    settings.sync();
}

void storeFirstInstallationDone(QSettings& settings) {
    settings.setValue(firstInstallationKey, false);
    settings.sync();
}

}  // namespace app_settings
