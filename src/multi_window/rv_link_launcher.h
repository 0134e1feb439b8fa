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

    // Opens the translation of a link key (each language has its own pages). A link the
    // browser cannot take is left alone; a browser that fails to start is logged ("Could not
    // launch " and the address) and told with a warning toast.
    static void openLink(const QString& linkKey);

private:
    static Launcher& installed();
};
