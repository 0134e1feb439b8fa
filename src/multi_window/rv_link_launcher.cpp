/*
 * Opens web links through a replaceable pair of functions: each check and each launch goes to the
 * installed function when it is set, and otherwise to the http/https rule or to the desktop's URL
 * handler.
 */
#include "multi_window/rv_link_launcher.h"

#include "common/l10n/rv_translator.h"
#include "widgets/common/toast.h"

#include <QDebug>
#include <QDesktopServices>

RvLinkLauncher::Launcher& RvLinkLauncher::installed() {
    static Launcher launcher;
    return launcher;
}

void RvLinkLauncher::setLauncher(Launcher launcher) {
    installed() = std::move(launcher);
}

bool RvLinkLauncher::canLaunchUrl(const QUrl& url) {
    // Each function is tested on its own, so a launcher may replace only the check or only the
    // launch.
    if (installed().canLaunch) return installed().canLaunch(url);
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool RvLinkLauncher::launchUrl(const QUrl& url) {
    if (installed().launch) return installed().launch(url);
    return QDesktopServices::openUrl(url);
}

void RvLinkLauncher::openLink(const QString& linkKey) {
    const QString address = rvTr(linkKey);
    const QUrl url(address);
    if (!canLaunchUrl(url)) return;
    if (!launchUrl(url)) {
        qWarning().noquote() << QStringLiteral("Could not launch ") + address;
        ExToast::showWarningToast(rvTr(RvMessages::linkNotOpened));
    }
}
