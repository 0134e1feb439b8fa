#include "multi_window/rv_link_launcher.h"

#include <QDesktopServices>

RvLinkLauncher::Launcher& RvLinkLauncher::installed() {
    static Launcher launcher;
    return launcher;
}

void RvLinkLauncher::setLauncher(Launcher launcher) {
    installed() = std::move(launcher);
}

bool RvLinkLauncher::canLaunchUrl(const QUrl& url) {
    if (installed().canLaunch) return installed().canLaunch(url);
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool RvLinkLauncher::launchUrl(const QUrl& url) {
    if (installed().launch) return installed().launch(url);
    return QDesktopServices::openUrl(url);
}
