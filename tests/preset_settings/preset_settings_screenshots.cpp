// Takes pictures of the preset settings bar in the main window and of every tab of the Preset
// Settings window, in one language, against a virtual pedal.
//
//   preset_settings_screenshots OUTPUT_FOLDER en_US|zh_CN

#include "app/my_app.h"
#include "common/l10n/rv_translator.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/main_window/preset_settings/preset_settings_body.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/controls/animation_scale.h"
#include "support/screenshot_args.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Processes events in 20 ms steps until done() holds or ms (20 s by default) has passed. It
// returns a final call of done(), so a condition met just at the deadline still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(20);
    return done();
}

}  // namespace

// Exits with 2 on bad arguments, 1 when no connection comes, the body is not found or any picture
// fails to save, and 0 otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    QTemporaryDir settingsDir;
    // Settings go to a temporary folder, removed when settingsDir is destroyed at the end of main.
    usePrivateSettings(settingsDir.path());
    AnimationScale::setFactor(0);

    PedalProcess pedal;
    pedal.exportSocket();
    // A chain with two modules of one category.
    pedal.control({"footswitch", "3"});

    MyApp app(locale);
    DeviceConnectorPage& page = app.homePage();
    app.showWindow(QSize(1400, 740), true);
    int failures = 0;
    // Waits 150 ms so pending paints land, then writes name-<tag>.png to the output folder. The
    // path is printed on success; a failure is counted, which makes the exit code 1.
    auto save = [&](QWidget* widget, const QString& name) {
        QTest::qWait(150);
        const QString path = out.filePath(name + QLatin1Char('-') + tag + QStringLiteral(".png"));
        if (widget->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        }
    };
    // Both a connection and a read preset are needed, each within 20 s, before anything is
    // grabbed.
    if (!waitUntil(
            [&] { return page.statusController().status() == ConnectionStatus::connected; }) ||
        !waitUntil(
            [] { return RvModelPresetControl::sharedInstance().currentPreset != nullptr; })) {
        std::fprintf(stderr, "screenshots: no connection\n");
        return 1;
    }
    QTest::qWait(1500);
    save(&app.window(), QStringLiteral("main-with-bar"));
    // The bar is saved only when a widget of that object name exists.
    if (QWidget* bar = app.window().findChild<QWidget*>(QStringLiteral("RvPresetSettingWidget")))
        save(bar, QStringLiteral("bar"));

    // Targets for the expression and knob tabs, so that their ranges show.
    {
        RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
        // Slot ids of chain positions 1, 2 and 5 of the current preset; the chain must reach
        // position 5.
        const auto& sequence = model.currentPreset->slot.effectSlotSequence;
        model.setExpTarget(0, 0, sequence[1]);
        model.setExpTarget(0, 1, sequence[2], 1);
        model.setExpTarget(1, 2, sequence[5]);
        model.setKnobModule(0, sequence[2]);
        model.setKnobParam(0, 1);
        model.setCtrlOnOff(0, sequence[1], 1);
        // Lets the changed records come back before the window reads the page data.
        QTest::qWait(800);
    }
    // The Preset Settings window as its own run builds it, here in this process, without the
    // main window's application-wide style sheet, as in its own run.
    qApp->setStyleSheet(QString());
    RvGlobalSettingWindow window(WindowKey::patchSettings, QStringLiteral("Preset Settings"));
    // The record is taken before initState, as the window gets it from the manager's page data.
    window.takeRecord(RvMultiWindowManager::pageData(WindowKey::patchSettings));
    window.initState();
    window.resize(WindowInfo::forKey(WindowKey::patchSettings).windowSize);
    window.show();
    auto* body = window.findChild<PresetSettingsbody*>();
    if (!body) return 1;
    // Indexed by tab number, in tab order; the six names must match kTabCount.
    const char* names[] = {"ctrl", "exp1a", "exp1b", "exp2", "knob", "footswitch"};
    for (int tab = 0; tab < PresetSettingsbody::kTabCount; ++tab) {
        body->tabBar()->setCurrentIndex(tab);
        save(&window, QStringLiteral("window-%1").arg(QLatin1String(names[tab])));
    }
    // An open list of the Knob tab.
    body->tabBar()->setCurrentIndex(4);
    QTest::qWait(100);
    if (auto* field = window.findChild<QWidget*>(QStringLiteral("KnobContent"))
                          ->findChild<QWidget*>(QStringLiteral("moduleField"))) {
        QTest::mouseClick(field, Qt::LeftButton);
        save(&window, QStringLiteral("window-knob-list"));
        // Escape goes to the focused widget, or to the field when nothing has focus, to close the
        // list.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : field,
                        Qt::Key_Escape);
        QTest::mouseClick(field, Qt::LeftButton);
    }
    // Tab 5, the footswitches, where the reset button is.
    body->tabBar()->setCurrentIndex(5);
    // The reset question.
    if (auto* reset = window.findChild<QPushButton*>(QStringLiteral("resetButton"))) {
        // The click opens the reset question, which is shown in the picture saved next.
        QTest::mouseClick(reset, Qt::LeftButton);
        save(&window, QStringLiteral("window-footswitch-reset"));
    }
    // Any failed save gives exit code 1.
    return failures == 0 ? 0 : 1;
}
