// The Global EQ window as a real settings-window process against the virtual pedal: this
// program plays the main window, and the window is a `velmora multi_window ...` run driven with
// clicks through its test queries. A change must reach the pedal through the window's own
// device and come back to the window with the main window's record.

#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/install_device_model.h"
#include "model/records/rv_global_eq_model.h"
#include "model/rv_model_preset_control.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QtTest>

#include <memory>

using namespace settings_window_test;

class GlobalEqWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    SettingsWindowDriver driver_;

    Json pedalEq() {
        const Json state = pedal_->memory();
        return state.contains("equaliser") ? state["equaliser"] : Json::object();
    }

private slots:
    void initTestCase() {
        pedal_ = driver_.startMainWindow();
        QVERIFY(waitUntil(connected, 15000));
        bool loaded = false;
        RvModelPresetControl::sharedInstance().requestGlobalEQ([&](bool) { loaded = true; });
        QVERIFY(waitUntil([&] { return loaded; }));
    }
    void cleanupTestCase() { driver_.closeAll(); }

    void clicksReachThePedalAndComeBack() {
        const int id =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        QVERIFY(id > 0);
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject"));

        // Band 2's gain, clicked at +5 dB on its track.
        QCOMPARE(driver_.click(id, "eqStage2Slider2/track", Json{{"value", 5}}),
                 QStringLiteral("ok"));
        QVERIFY(waitUntil([&] {
            const Json eq = pedalEq();
            return eq.contains("values") && eq["values"][14] == 5.0;
        }));
        QVERIFY(waitUntil([&] { return driver_.state(id)["eq"]["globalEQBand2Gain"] == 5.0; }));
        QCOMPARE(RvGlobalEQModel::sharedInstance()->globalEQBand2Gain, 5.0);

        // The overall switch goes out alone and comes back.
        const int on = RvGlobalEQModel::sharedInstance()->globalEQSwitch;
        QCOMPARE(driver_.click(id, "switchPlate"), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return pedalEq().value("on", -1) == 1 - on; }));
        QVERIFY(waitUntil([&] { return driver_.state(id)["eq"]["globalEQSwitch"] == 1 - on; }));
        QCOMPARE(driver_.state(id)["eq"]["globalEQBand2Gain"], 5.0);
    }
};

QTEST_MAIN(GlobalEqWindowTest)
#include "global_eq_window_test.moc"
