// Takes pictures of the warning that ends a load when the effect catalogue cannot be used, in
// one language, against a virtual pedal: over the no-device page when no catalogue was ever
// read, and over the main layout when the one read before stays in use.
//
//   catalogue_load_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh. The catalogue is a copy in a temporary folder.

#include "app/my_app.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "startup/private_settings.h"
#include "support/event_loop_wait.h"
#include "support/pedal_process.h"
#include "support/screenshot_args.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/warning_dialog.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool warningShown(MyApp& app) {
    for (OverlayRoute* route : DialogHelper::openDialogs(&app.window()))
        if (route->isOpen() && qobject_cast<WarningDialog*>(route)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    QTemporaryDir dir;
    usePrivateSettings(dir.path());
    QSettings().setValue(QStringLiteral("firstInstallation"), false);
    const QString path = dir.filePath(QStringLiteral("alg_data.json"));
    RvModelManagerCenter::setDefaultCataloguePath(path);  // not there yet

    PedalProcess pedal;
    pedal.exportSocket();
    MyApp app(args->locale);
    DeviceConnectorPage& page = app.homePage();
    app.showWindow(QSize(1400, 740), false);
    int failures = 0;
    auto shoot = [&](const QString& name) {
        QTest::qWait(300);  // let layouts and repaints settle
        const QString file =
            args->out.filePath(name + QLatin1Char('-') + args->tag + QStringLiteral(".png"));
        if (app.window().grab().save(file)) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
        }
    };
    auto require = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "screenshots: %s did not happen\n", what);
        return ok;
    };
    auto status = [&page] { return page.statusController().status(); };
    auto reconnect = [&] {
        DialogHelper::dismiss(&app.window());
        pedal.control({"unplug"});
        if (!require(waitFor([&] { return status() == ConnectionStatus::notConnected; }), "unplug"))
            return false;
        pedal.control({"replug"});
        return true;
    };

    if (!require(waitFor([&] { return warningShown(app); }, 20000),
                 "the warning without a catalogue"))
        return 1;
    shoot(QStringLiteral("catalogue-missing"));

    // A sound catalogue, then a damaged one while the main layout runs on the first.
    QFile::copy(
        QCoreApplication::applicationDirPath() + QStringLiteral("/assets/alg/alg_data.json"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!reconnect() ||
        !require(waitFor([&] { return status() == ConnectionStatus::connected; }, 20000),
                 "connection"))
        return 1;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("{\"Modules\": [");
    file.close();
    if (!reconnect() || !require(waitFor([&] { return warningShown(app); }, 20000),
                                 "the warning over the main layout"))
        return 1;
    shoot(QStringLiteral("catalogue-damaged"));
    return failures == 0 ? 0 : 1;
}
