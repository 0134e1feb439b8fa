#pragma once

#include <QSettings>
#include <QSize>
#include <QString>

#include <optional>

// The user settings the main window keeps in the run's key-value store (QSettings).
namespace app_settings {

inline constexpr auto windowWidthKey = "window_width";
inline constexpr auto windowHeightKey = "window_height";
inline constexpr auto firstInstallationKey = "firstInstallation";
inline constexpr auto softwareLanguageKey = "software_language";
inline constexpr auto fontSizeKey = "font_size";

inline constexpr int minimumWidth = 1400;
inline constexpr int minimumHeight = 740;

struct StartupSettings {
    QSize windowSize{minimumWidth, minimumHeight};
    bool firstInstallation = true;
    std::optional<QString> softwareLanguage;
};

// Reads the start-up settings; an absent value, or one that does not read as its kind, takes
// its default. The stored size is kept at least at the window's minimum size.
StartupSettings readStartupSettings(QSettings& settings);

// The stored "font_size", or none when it is absent or not a whole number.
std::optional<int> readFontSize(QSettings& settings);

// "zh_CN" for a stored "zh", "en_US" for any other stored value; with no stored value the
// system's language: Chinese for any "zh" locale, English for every other.
QString localeFor(const std::optional<QString>& softwareLanguage, const QString& systemLocale);

void storeWindowSize(QSettings& settings, QSize size);
void storeFirstInstallationDone(QSettings& settings);

}  // namespace app_settings
