#pragma once

#include "common/common/window_key.h"

#include <QSize>
#include <QString>

// One settings window as the main window's registry knows it.
struct WindowInfo {
    WindowKey key = WindowKey::globalSettings;
    int windowId = -1;  // -1 until the window exists
    QString title;      // English; also the translation key
    QSize windowSize;   // logical pixels

    // Fills the title and the size of `key` from the table of kinds.
    void _setinfo();

    static WindowInfo forKey(WindowKey key);
};
