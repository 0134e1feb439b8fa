#pragma once

#include <QString>

#include <array>
#include <optional>

// The kinds of settings window, in index order.
enum class WindowKey {
    globalSettings,
    globalEQ,
    globalFW,
    patchSettings,
    globalAbout,
    globalHistory
};

inline constexpr std::array<WindowKey, 6> kWindowKeys{
    WindowKey::globalSettings, WindowKey::globalEQ,    WindowKey::globalFW,
    WindowKey::patchSettings,  WindowKey::globalAbout, WindowKey::globalHistory};

// "WindowKey." followed by the kind's name, e.g. "WindowKey.globalEQ".
QString windowKeyText(WindowKey key);

// The kind that a text names: the part after the last "." of the text is compared with the
// part after the last "." of each kind's text, so "WindowKey.globalEQ" and "globalEQ" both give
// globalEQ. An unknown text gives none; the reason ("string转枚举类型出现异常，values:[...],
// value:" and the text) goes to the debug console and into `error` when it is given.
std::optional<WindowKey> enumFromString(const QString& text, QString* error = nullptr);
