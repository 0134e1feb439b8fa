#pragma once

#include <QUrl>

#include <functional>

// Opens web links in the user's browser. Tests install a launcher of their own.
class RvLinkLauncher {
public:
    struct Launcher {
        std::function<bool(const QUrl&)> canLaunch;
        std::function<bool(const QUrl&)> launch;
    };

    // An empty launcher restores the system's browser.
    static void setLauncher(Launcher launcher);

    // Whether the link is one a browser can open (http or https).
    static bool canLaunchUrl(const QUrl& url);
    // False when the browser could not be started.
    static bool launchUrl(const QUrl& url);

private:
    static Launcher& installed();
};
