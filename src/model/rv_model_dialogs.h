#pragma once

#include <QString>

#include <functional>

// What the device model shows of its own: the wait indicator while the pedal resets itself to
// its factory settings. The dialog service installs these at start-up (in the main window's
// context); until then they do nothing.
struct RvModelDialogs {
    // Shows a loading indicator with a text that is shown as given, untranslated.
    static std::function<void(const QString& text)>& showLoading();
    // Closes every open dialog of the main window.
    static std::function<void()>& dismiss();
};
