// Takes pictures of the main window as the user sees it, in one language, against a virtual
// pedal: the no-device page, the load dialog, the main layout with and without the first-run
// tips picture, a warning dialog, a prompt and the three toasts.
//
//   startup_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "app/my_app.h"
#include "common/l10n/rv_translator.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/toast.h"
#include "support/screenshot_args.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(20);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    // A first run, with settings that touch nothing of the user's.
    QTemporaryDir settingsDir;
    usePrivateSettings(settingsDir.path());

    PedalProcess pedal;
    pedal.control({"unplug"});
    pedal.exportSocket();

    MyApp app(locale);
    DeviceConnectorPage& page = app.homePage();
    app.showWindow(QSize(1400, 740), true);
    int failures = 0;
    auto shoot = [&](const QString& name) {
        QTest::qWait(100);  // let layouts and repaints settle
        const QString path = out.filePath(name + QLatin1Char('-') + tag + QStringLiteral(".png"));
        if (app.window().grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        }
    };
    auto status = [&page] { return page.statusController().status(); };
    auto require = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "screenshots: %s did not happen\n", what);
        return ok;
    };

    QTest::qWait(1500);  // a scan or two without a pedal
    shoot(QStringLiteral("no-device"));

    // The load dialog held half-way: the answer with the user IR list is dropped once.
    pedal.control({"drop", "0x14000000"});
    pedal.control({"replug"});
    if (!require(waitUntil([&] { return page.loadProgress()() >= 0.5; }), "loading")) return 1;
    QTest::qWait(300);
    shoot(QStringLiteral("loading"));

    pedal.control({"unplug"});
    if (!require(waitUntil([&] { return status() == ConnectionStatus::notConnected; }), "unplug"))
        return 1;
    pedal.control({"replug"});
    if (!require(waitUntil([&] { return status() == ConnectionStatus::connected; }), "connection"))
        return 1;
    shoot(QStringLiteral("main-first-run"));

    if (auto* ok = app.window().findChild<QPushButton*>(QStringLiteral("tipsOkButton")))
        QTest::mouseClick(ok, Qt::LeftButton);
    shoot(QStringLiteral("main"));

    WarningDialogOptions options;
    options.onCancel = [] {};
    DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Previous preset has been changed, do you want to save the preset?")),
        [] {}, rvTr(QStringLiteral("Save")), options);
    shoot(QStringLiteral("warning-dialog"));
    DialogHelper::dismiss(&app.window());

    DialogHelper::textPromptDialog([] {}, rvTr(QStringLiteral("Load complete")),
                                   rvTr(QStringLiteral("Loading data...")));
    shoot(QStringLiteral("prompt-dialog"));
    DialogHelper::dismiss(&app.window());

    Toast::setDurations({10000, 1000});
    const std::pair<const char*, ToastMessageType> toasts[] = {
        {"Added Success", ToastMessageType::success},
        {"Delete", ToastMessageType::delete_},
        {"System Overload", ToastMessageType::warning}};
    for (const auto& [text, kind] : toasts) {
        Toast::showToast(rvTr(QString::fromLatin1(text)), kind);
        QTest::qWait(1000);
        shoot(QStringLiteral("toast-") +
              QString::fromLatin1(text).section(QLatin1Char(' '), 0, 0).toLower());
    }
    return failures == 0 ? 0 : 1;
}
