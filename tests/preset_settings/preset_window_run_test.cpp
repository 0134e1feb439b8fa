// The Preset Settings window as the user meets it: this test program plays the main window,
// connected to a virtual pedal, with the preset settings bar on screen; its "Preset Settings"
// button starts a real `velmora multi_window ...` run. The window is driven with mouse events
// through its test queries, each edit goes to the pedal through the window's own device, and
// the pedal's memory (its state file) and what the window shows afterwards are checked.

#include "common/conversion/value_conversion.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_knob_model.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"
#include "widgets/sliders/rv_slider.h"

#include <QPushButton>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace {

using namespace settings_window_test;

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// The preset the window was last given, as the main window holds it now.
Json currentRecord() {
    return model().currentPreset ? Json(model().currentPreset->toMap()) : Json();
}

// Tab numbers of the window.
enum Tab { ctrlTab = 0, exp1A = 1, exp1B = 2, exp2Tab = 3, knobTab = 4, footswitchTab = 5 };

}  // namespace

class PresetWindowRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<QWidget> mainWindow_;
    RvPresetSettingWidget* bar_ = nullptr;
    SettingsWindowDriver driver_;

    // The pedal's current preset, as its memory holds it.
    Json pedalEdit() const { return pedalState()["edit"]; }
    Json pedalState() const { return pedal_->memory(); }

    Json shown(int id) { return driver_.askJson(id, "test.preset.shown"); }
    // One user action in the window; "ok" when it was carried out.
    QString act(int id, const Json& action) {
        return driver_.ask(id, "test.preset.do", QString::fromStdString(action.dump()))
            .value_or("no answer");
    }
    int presetWindowId() const {
        for (const WindowInfo& info : registry().windowInfoMap())
            if (info.key == WindowKey::patchSettings &&
                registry().getAllSubWindowsIds().contains(info.windowId))
                return info.windowId;
        return -1;
    }
    // Opens the window with the bar's button, as the user does, and waits for its device.
    int openWindow() {
        QTest::mouseClick(bar_->presetSettingsButton(), Qt::LeftButton);
        int id = -1;
        if (!waitUntil([&] { return (id = presetWindowId()) > 0; })) {
            qWarning("the Preset Settings window did not open");
            return -1;
        }
        if (!waitUntil([&] { return !driver_.received(id, "sendDeviceObject").isEmpty(); })) {
            qWarning("the Preset Settings window got no device handle");
            return -1;
        }
        return id;
    }
    // Waits until the window shows the main window's current preset.
    bool showsCurrentPreset(int id) {
        return waitUntil([&] { return shown(id)["record"] == currentRecord(); });
    }
    // Switches to `preset` on the pedal (loads it again when it is the current one) and waits
    // for its record in the main window.
    bool showPedalPreset(int preset) {
        const std::shared_ptr<RvModelPreset> before = model().currentPreset;
        return pedal_->control({"footswitch", std::to_string(preset)}) && waitUntil([&] {
                   return model().currentIndex == preset && model().currentPreset != before;
               });
    }

private slots:
    void initTestCase() {
        pedal_ = driver_.startMainWindow();
        QVERIFY(waitUntil(connected, 15000));
        QVERIFY(waitUntil([] { return RvModelManagerCenter::sharedInstance().isParsed(); }));
        bool loaded = false;
        model().requestCurretPerset(true, [&](bool ok) { loaded = ok; });
        QVERIFY(waitUntil([&] { return loaded && model().currentPreset; }));
        bool names = false;
        model().requestUserIrList(true, [&](bool ok) { names = ok; });
        QVERIFY(waitUntil([&] { return names; }));
        QCOMPARE(RvModelManagerCenter::sharedInstance().userIRs().size(), 20);
        // Preset 4 ("3" counted from 0) has two DRV modules in its chain.
        QVERIFY(pedal_->control({"footswitch", "3"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 3 && model().currentPreset; }));

        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->resize(1000, 80);
        bar_ = new RvPresetSettingWidget(mainWindow_.get());
        bar_->setGeometry(0, 0, 1000, 50);
        mainWindow_->show();
    }
    // A busy machine can make the main window lose the pedal for a moment: each test starts
    // connected, with the current preset read.
    void init() {
        QVERIFY(waitUntil(connected, 15000));
        if (!model().currentPreset) {
            bool loaded = false;
            model().requestCurretPerset(true, [&](bool ok) { loaded = ok; });
            QVERIFY(waitUntil([&] { return loaded && model().currentPreset; }));
        }
    }
    void cleanup() {
        driver_.closeAll();
        QVERIFY(registry().getAllSubWindowsIds().isEmpty());
    }
    void cleanupTestCase() { mainWindow_.reset(); }

    void opensWithTheCurrentPresetAndTheUserIrNames() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        Json names = Json::array();
        for (const RvUserIR& ir : RvModelManagerCenter::sharedInstance().userIRs())
            names.push_back(ir.name.toStdString());
        QVERIFY(waitUntil([&] { return !driver_.received(id, "overrideIRName").isEmpty(); }));
        QCOMPARE(driver_.received(id, "overrideIRName").first(),
                 QString::fromStdString(names.dump()));
        const Json first = shown(id);
        QCOMPARE(first["tabs"],
                 Json({"CTRL Settings", "Exp - 1A", "Exp - 1B", "Exp - 2", "Knob", "Footswitch"}));
        QCOMPARE(first["tab"], 0);

        // The window follows the main window's language; the IR names reach the knob entries.
        registry().notificationAllWindow("updateLocale", "zh");
        QVERIFY(waitUntil([&] {
            const Json w = shown(id);
            return w["tabs"][0] == "CTRL设置" && w["tabs"][5] == "踩钉" &&
                   w["knob"][2]["module"]["items"][0] == "无";
        }));
        registry().notificationAllWindow("updateLocale", "en");
        QVERIFY(waitUntil([&] { return shown(id)["tabs"][0] == "CTRL Settings"; }));

        // Pressed again: the same window comes to the front and is sent only the IR names.
        const qsizetype locales = driver_.received(id, "updateLocale").size();
        QTest::mouseClick(bar_->presetSettingsButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return driver_.received(id, "overrideIRName").size() == 2; }));
        QCOMPARE(registry().getAllSubWindowsIds(), QList<int>{id});
        QCOMPARE(driver_.received(id, "updateLocale").size(), locales);
    }

    // Each kind of edit of each tab: the pedal's memory takes it, and the window shows it once
    // the main window's new record has come back; the tab chosen stays chosen.
    void eachEditReachesThePedalAndComesBackShown() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        const Json sequence = pedalEdit()["sequence"];
        // Chain FREQ, DRV, DRV, AMP, ...: module entries None, FREQ, DRV, DRV, AMP, ...
        const int firstDrv = sequence[1].get<int>(), secondDrv = sequence[2].get<int>();
        QVERIFY(firstDrv != secondDrv);
        const int amp = sequence[3].get<int>();
        // The range of the second DRV module's second knob, and two whole values inside it.
        const RvModelPreset& preset = *model().currentPreset;
        const RvKnobModelPtr knob = RvModelManagerCenter::sharedInstance().getKnobWithIndex(
            preset.slot.effectSlotModule[secondDrv], preset.slot.effectSlotAlgro[secondDrv], 1);
        QVERIFY(knob);
        const double low =
            RvSlider::wholeInRange(knob->min + (knob->max - knob->min) / 4, knob->min, knob->max);
        const double high = RvSlider::wholeInRange(knob->min + (knob->max - knob->min) * 3 / 4,
                                                   knob->min, knob->max);

        struct Case {
            const char* what;
            int tab;
            Json action;
            std::function<bool(const Json& edit)> pedalHas;
            std::function<bool(const Json& window)> windowShows;
        };
        const std::vector<Case> cases = {
            {"knob 1 to the second of two DRV modules",
             knobTab,
             {{"choose", "KnobContent/column0/moduleField"}, {"index", 3}},
             [&](const Json& e) { return e["quickTarget"][0] == secondDrv; },
             [](const Json& w) { return w["knob"][0]["module"]["index"] == 3; }},
            {"knob 1 to the first DRV module",
             knobTab,
             {{"choose", "KnobContent/column0/moduleField"}, {"index", 2}},
             [&](const Json& e) { return e["quickTarget"][0] == firstDrv; },
             [](const Json& w) { return w["knob"][0]["module"]["index"] == 2; }},
            {"knob 1's parameter",
             knobTab,
             {{"choose", "KnobContent/column0/paraField"}, {"index", 1}},
             [](const Json& e) { return e["quickParam"][0] == 1; },
             [](const Json& w) { return w["knob"][0]["para"]["index"] == 1; }},
            {"knob 3 to the preset volume",
             knobTab,
             {{"choose", "KnobContent/column2/moduleField"}, {"index", 10}},
             [](const Json& e) { return e["quickTarget"][2] == 13; },
             [](const Json& w) {
                 return w["knob"][2]["module"]["text"] == "Preset Vol" &&
                        w["knob"][2]["para"]["items"] == Json({"None"});
             }},
            {"Exp - 1B target 3 to the second DRV",
             exp1B,
             {{"choose", "ExpContent1/column2/moduleField"}, {"index", 3}},
             [&](const Json& e) { return e["expTarget"][5] == secondDrv && e["expParam"][5] == 0; },
             [](const Json& w) {
                 return w["exp"][1][2]["module"]["index"] == 3 && w["exp"][1][2]["range"] == true;
             }},
            {"Exp - 1B target 3's parameter",
             exp1B,
             {{"choose", "ExpContent1/column2/paraField"}, {"index", 1}},
             [&](const Json& e) { return e["expTarget"][5] == secondDrv && e["expParam"][5] == 1; },
             [](const Json& w) { return w["exp"][1][2]["para"]["index"] == 1; }},
            {"Exp - 1B target 3's minimum",
             exp1B,
             {{"slide", "ExpContent1/column2/minSlider"}, {"value", low}},
             [&](const Json& e) { return e["expMin"][5] == low; },
             [&](const Json& w) { return w["exp"][1][2]["min"]["value"] == low; }},
            {"Exp - 1B target 3's maximum",
             exp1B,
             {{"slide", "ExpContent1/column2/maxSlider"}, {"value", high}},
             [&](const Json& e) { return e["expMax"][5] == high; },
             [&](const Json& w) { return w["exp"][1][2]["max"]["value"] == high; }},
            {"Exp - 2 target 1 to AMP",
             exp2Tab,
             {{"choose", "ExpContent2/column0/moduleField"}, {"index", 4}},
             [&](const Json& e) { return e["expTarget"][6] == amp; },
             [](const Json& w) { return w["exp"][2][0]["module"]["text"] == "AMP"; }},
            {"footswitch C's hold to TapTempo",
             footswitchTab,
             {{"choose", "FootswitchContent/hold2"}, {"index", 5}},
             [](const Json& e) { return e["fsHold"][2] == 8; },
             [](const Json& w) {
                 return w["fs"]["hold"][2]["name"] == "TapTempo" &&
                        w["fs"]["hold"][2]["dot"] == "#ffffc44c";
             }},
            {"footswitch A's tap to LOOPER",
             footswitchTab,
             {{"choose", "FootswitchContent/tap0"}, {"index", 6}},
             [](const Json& e) { return e["fsTap"][0] == 5; },
             [](const Json& w) { return w["fs"]["tap"][0]["name"] == "LOOPER"; }},
            {"pair B+C to Drum Preset-",
             footswitchTab,
             {{"choose", "FootswitchContent/combo1"}, {"index", 8}},
             [](const Json& e) { return e["fsCombo"][1] == 19; },
             [](const Json& w) { return w["fs"]["combo"][1]["name"] == "Drum Preset-"; }},
            {"Preset CTRL selected",
             ctrlTab,
             {{"click", "CtrlSettingsContent/ctrlEntry4"}},
             [](const Json&) { return true; },
             [](const Json& w) { return w["ctrl"]["selected"] == 4; }},
            {"Preset CTRL switches the second DRV",
             ctrlTab,
             {{"click", "CtrlSettingsContent/ctrlCard2/ctrlCheckBox"}},
             [&](const Json& e) { return e["ctrlTarget"][secondDrv + 4 * 12] == 1; },
             [](const Json& w) {
                 return w["ctrl"]["cards"][2]["ticked"] == true && w["ctrl"]["selected"] == 4;
             }},
            {"and no longer",
             ctrlTab,
             {{"click", "CtrlSettingsContent/ctrlCard2/ctrlCheckBox"}},
             [&](const Json& e) { return e["ctrlTarget"][secondDrv + 4 * 12] == 0; },
             [](const Json& w) { return w["ctrl"]["cards"][2]["ticked"] == false; }},
        };
        for (const Case& c : cases) {
            QCOMPARE(act(id, {{"tab", c.tab}}), QStringLiteral("ok"));
            const int refreshes = int(driver_.received(id, "refreshUI").size());
            QCOMPARE(act(id, c.action), QStringLiteral("ok"));
            QVERIFY2(waitUntil([&] { return c.pedalHas(pedalEdit()); }), c.what);
            QVERIFY2(waitUntil([&] {
                         const Json w = shown(id);
                         return c.windowShows(w) && w["record"] == currentRecord();
                     }),
                     c.what);
            QCOMPARE(shown(id)["tab"], c.tab);
            // Choosing a CTRL entry is the page's own state; every other action is an edit.
            if (std::string(c.what) != "Preset CTRL selected")
                QVERIFY2(driver_.received(id, "refreshUI").size() > refreshes, c.what);
        }
    }

    void resetAsksFirstAndCancelSendsNothing() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QCOMPARE(act(id, {{"tab", footswitchTab}}), QStringLiteral("ok"));
        QCOMPARE(act(id, {{"choose", "FootswitchContent/hold1"}, {"index", 7}}),
                 QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return pedalEdit()["fsHold"][1] == 6; }));
        QVERIFY(waitUntil([&] { return shown(id)["fs"]["hold"][1]["name"] == "DRUM ON/OFF"; }));
        const Json before = pedalEdit();

        for (const char* answer : {"cancel", "close"}) {
            QCOMPARE(act(id, {{"click", "FootswitchContent/resetButton"}}), QStringLiteral("ok"));
            const Json dialogs = shown(id)["dialogs"];
            QCOMPARE(dialogs.size(), 1u);
            QCOMPARE(dialogs[0]["title"], "Footswitch Reset");
            QCOMPARE(dialogs[0]["message"], "Reset footswitch settings.Are you sure to continue?");
            const int refreshes = int(driver_.received(id, "refreshUI").size());
            QCOMPARE(act(id, {{"dialogButton", answer}}), QStringLiteral("ok"));
            QVERIFY(waitUntil([&] { return shown(id)["dialogs"].empty(); }));
            QTest::qWait(400);
            QCOMPARE(pedalEdit(), before);
            QCOMPARE(int(driver_.received(id, "refreshUI").size()), refreshes);
        }

        QCOMPARE(act(id, {{"click", "FootswitchContent/resetButton"}}), QStringLiteral("ok"));
        QCOMPARE(act(id, {{"dialogButton", "confirm"}}), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return pedalEdit()["fsHold"][1] != 6; }));
        const Json after = pedalEdit();
        QVERIFY(waitUntil([&] {
            const Json w = shown(id);
            return w["record"] == currentRecord() &&
                   w["record"]["fs"]["stompFSHold"] == after["fsHold"];
        }));
    }

    void aPresetSwitchedOnThePedalRefreshesTheOpenWindow() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QCOMPARE(act(id, {{"tab", exp1A}}), QStringLiteral("ok"));
        const Json before = shown(id)["record"];
        QVERIFY(pedal_->control({"footswitch", "5"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 5; }));
        QVERIFY(waitUntil([&] {
            const Json w = shown(id);
            return w["record"] == currentRecord() && w["record"] != before;
        }));
        QCOMPARE(shown(id)["tab"], exp1A);
        QVERIFY(pedal_->control({"footswitch", "3"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 3; }));
        QVERIFY(showsCurrentPreset(id));
    }

    // The main window asks the pedal for another preset, whose answer is held back: a change
    // made in the window meanwhile would reach the preset switched to. The window takes no input
    // until the wait is over, as the main window's right column, so it never shows a choice that
    // the pedal does not hold: neither while the answer is late nor when the main window gives
    // the switch up unanswered, as its preset list does after a second. Once the new preset is
    // shown, the window's edits go again.
    void anEditWhileAPresetChangeIsOnItsWayIsHeld_data() {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("answered late") << false;
        QTest::newRow("given up unanswered") << true;
    }
    void anEditWhileAPresetChangeIsOnItsWayIsHeld() {
        QFETCH(bool, givenUp);
        // The preset as stored, whose knob 3 is not on the preset volume; each row ends with it
        // there.
        const int from = model().currentIndex;
        QVERIFY(showPedalPreset(from));
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        QCOMPARE(act(id, {{"tab", knobTab}}), QStringLiteral("ok"));
        const auto knob3 = [&] { return shown(id)["knob"][2]["module"]; };
        const Json before = knob3();
        QVERIFY(before["text"] != "Preset Vol");
        const int to = from == 5 ? 6 : 5;
        const Json knob3ToVolume = {{"choose", "KnobContent/column2/moduleField"}, {"index", 10}};
        std::string lines;
        QVERIFY(pedal_->control({"received"}, &lines));
        const int waits = int(driver_.received(id, "presetChangeWait").size());

        QVERIFY(pedal_->control({"delay", givenUp ? "2500" : "1500"}));
        QVERIFY(model().changeCurretIndex(to));  // as a click on the preset list asks
        QVERIFY(driver_.waitForCall(id, "presetChangeWait", waits + 1));
        const QString answer = act(id, knob3ToVolume);
        QCOMPARE(knob3(), before);
        // The click on the field did not even open its list.
        QCOMPARE(answer, QStringLiteral("the list did not open"));
        if (givenUp) {
            QTest::qWait(1000);
            model().endPresetChangeWait();
            QVERIFY(driver_.waitForCall(id, "presetChangeWait", waits + 2));
            QCOMPARE(driver_.received(id, "presetChangeWait").last(), QStringLiteral("0"));
            QCOMPARE(knob3(), before);
        }
        QVERIFY(pedal_->control({"delay", "0"}));
        // Until the new preset is shown the window shows the old one, and then the new one.
        bool unsentShown = false;
        QVERIFY(waitUntil([&] {
            const Json w = shown(id);
            unsentShown |= w["knob"][2]["module"]["text"] == "Preset Vol";
            return model().currentIndex == to && !model().presetChangePending() &&
                   w["record"] == currentRecord();
        }));
        QVERIFY(!unsentShown);
        QVERIFY(pedal_->control({"received"}, &lines));
        // The quick knob target sub-command 0x01020001, as its first bytes on the wire.
        QVERIFY2(lines.find("18 10000001 01000201") == std::string::npos, lines.c_str());
        QVERIFY(pedalEdit()["quickTarget"][2] != 13);

        // Back on the first preset (switched on the pedal), the same edit goes at once.
        QVERIFY(pedal_->control({"footswitch", std::to_string(from)}));
        QVERIFY(waitUntil([&] { return model().currentIndex == from; }));
        QVERIFY(showsCurrentPreset(id));
        QVERIFY(pedal_->control({"received"}));
        lines.clear();
        QCOMPARE(act(id, knob3ToVolume), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] {
            std::string more;
            pedal_->control({"received"}, &more);
            lines += more;
            return lines.find("18 10000001 01000201") != std::string::npos;
        }));
    }

    void openedAgainAfterACloseShowsTheCurrentPreset() {
        const int id = openWindow();
        QVERIFY(id > 0);
        registry().host().invoke(id, "test.close", std::nullopt);
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));
        QVERIFY(pedal_->control({"footswitch", "7"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 7; }));
        QTest::qWait(300);
        const int again = openWindow();
        QVERIFY(again > id);
        QVERIFY(showsCurrentPreset(again));
        QVERIFY(pedal_->control({"footswitch", "3"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 3; }));
    }

    void anEditBeforeTheDeviceHandleIsDroppedWithItsDebugLine() {
        // Straight through the registry, so that the edit comes before the handle (1 s later).
        int id = 0;
        registry().showWindow(WindowKey::patchSettings,
                              RvMultiWindowManager::pageData(WindowKey::patchSettings),
                              [&id](int shownId) { id = shownId; });
        QVERIFY(waitUntil([&] { return id != 0; }));
        QVERIFY(id > 0);
        QVERIFY(driver_.received(id, "sendDeviceObject").isEmpty());
        const Json before = pedalEdit();
        QCOMPARE(act(id, {{"tab", knobTab}}), QStringLiteral("ok"));
        QCOMPARE(act(id, {{"choose", "KnobContent/column1/moduleField"}, {"index", 1}}),
                 QStringLiteral("ok"));
        // A machine too slow to make both edits within that second (a sanitizer build) has
        // nothing to show here.
        if (!driver_.received(id, "sendDeviceObject").isEmpty())
            QSKIP("the handle came before the edit was made");
        bool logged = false;
        const Json lines = shown(id)["log"];
        for (const Json& line : lines)
            if (line.get<std::string>().starts_with(
                    "no device connected, message not sent: 0x10000001"))
                logged = true;
        QVERIFY(logged);
        // Once the handle is there, the same edit goes through.
        QVERIFY(waitUntil([&] { return !driver_.received(id, "sendDeviceObject").isEmpty(); }));
        QTest::qWait(200);
        QCOMPARE(pedalEdit(), before);
        QCOMPARE(act(id, {{"choose", "KnobContent/column1/moduleField"}, {"index", 1}}),
                 QStringLiteral("ok"));
        QVERIFY(
            waitUntil([&] { return pedalEdit()["quickTarget"][1] == pedalEdit()["sequence"][0]; }));
    }

    // A footswitch's list of functions open while the pedal switches preset: it closes, so that
    // nothing is chosen for the preset switched to.
    void aListOpenWhileThePresetChangesCloses() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        QCOMPARE(act(id, {{"tab", footswitchTab}}), QStringLiteral("ok"));
        QCOMPARE(act(id, {{"choose", "FootswitchContent/tap1"}}), QStringLiteral("ok"));
        QVERIFY(shown(id)["fs"]["tap"][1]["open"] == true);
        QVERIFY(pedal_->control({"footswitch", "5"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 5; }));
        QVERIFY(waitUntil([&] { return shown(id)["fs"]["tap"][1]["open"] == false; }));
        QVERIFY(pedal_->control({"footswitch", "3"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 3; }));
    }

    // The reset question open while the pedal switches preset: it goes, and nothing resets the
    // footswitches of the preset switched to.
    void theResetQuestionGoesWhenThePresetChanges() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        QCOMPARE(act(id, {{"tab", footswitchTab}}), QStringLiteral("ok"));
        QCOMPARE(act(id, {{"click", "FootswitchContent/resetButton"}}), QStringLiteral("ok"));
        QCOMPARE(shown(id)["dialogs"].size(), 1u);
        std::string sent;
        pedal_->control({"received"}, &sent);
        QVERIFY(pedal_->control({"footswitch", "5"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 5; }));
        QVERIFY(waitUntil([&] { return shown(id)["dialogs"].empty(); }));
        QVERIFY(showsCurrentPreset(id));
        QCOMPARE(act(id, {{"dialogButton", "confirm"}}), QStringLiteral("no dialog"));
        QTest::qWait(300);
        pedal_->control({"received"}, &sent);
        QVERIFY2(sent.find(" 10000001 04000301") == std::string::npos, sent.c_str());
        QCOMPARE(pedalEdit()["fsTap"], pedalState()["presets"][5]["fsTap"]);
        QCOMPARE(pedalEdit()["fsHold"], pedalState()["presets"][5]["fsHold"]);
        QVERIFY(pedal_->control({"footswitch", "3"}));
        QVERIFY(waitUntil([] { return model().currentIndex == 3; }));
    }

    // A range value typed in the window and not yet sent, while the pedal loads the preset
    // again, switches to another or removes or changes the module the range is for. Left by a
    // click, Tab or Return, it is dropped: the pedal keeps what it holds, and the window shows
    // the value of what it shows now. With nothing changed it is sent and held.
    void aTypedRangeGoesOnlyToItsTarget_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("how");
        for (const char* change : {"nothing", "preset loaded again", "preset switched",
                                   "target removed", "target's model changed"})
            for (const char* how : {"click", "Tab", "Return"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(change, how)))
                    << QString::fromLatin1(change) << QString::fromLatin1(how);
    }
    void aTypedRangeGoesOnlyToItsTarget() {
        QFETCH(QString, change);
        QFETCH(QString, how);
        // Exp - 1A's first two targets on the first and third module of the chain, stored in
        // the preset, so that loading it again brings them back.
        const Json sequence = pedalEdit()["sequence"];
        const int target = sequence[0].get<int>(), other = sequence[2].get<int>();
        if (pedalState()["presets"][3]["expTarget"][1] != other) {
            QVERIFY(model().setExpTarget(0, 0, target) && model().setExpTarget(0, 1, other));
            QVERIFY(waitUntil([&] { return pedalEdit()["expTarget"][1] == other; }));
            QVERIFY(model().savePreset(
                3, QString::fromStdString(pedalState()["presets"][3]["name"].get<std::string>())));
            QVERIFY(waitUntil([&] { return pedalState()["presets"][3]["expTarget"][1] == other; }));
        }
        QVERIFY(showPedalPreset(3));
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(showsCurrentPreset(id));
        QCOMPARE(act(id, {{"tab", exp1A}}), QStringLiteral("ok"));
        const auto column = [&](int c) { return shown(id)["exp"][0][c]; };
        QVERIFY(column(0)["range"] == true && column(1)["range"] == true);
        // Half-way up the range of the module's first knob, which no factory preset holds.
        const double low = column(0)["min"]["min"].get<double>();
        const double high = column(0)["min"]["max"].get<double>();
        const double typed = std::round((low + high) / 2) + 1;
        std::string sent;
        pedal_->control({"received"}, &sent);  // from now on, nothing but the typed value
        QCOMPARE(act(id, {{"type", "ExpContent0/column0/minSlider"},
                          {"text", QString::number(typed).toStdString()}}),
                 QStringLiteral("ok"));
        QVERIFY(column(0)["min"]["typing"] == true);

        const int position = [&] {
            for (std::size_t p = 0; p < sequence.size(); ++p)
                if (sequence[p] == target) return int(p);
            return -1;
        }();
        const int refreshes = int(driver_.received(id, "refreshUI").size());
        if (change == QLatin1String("preset loaded again")) {
            QVERIFY(showPedalPreset(3));
        } else if (change == QLatin1String("preset switched")) {
            QVERIFY(showPedalPreset(5));
        } else if (change == QLatin1String("target removed")) {
            QVERIFY(pedal_->control({"chain-remove", std::to_string(position)}));
        } else if (change == QLatin1String("target's model changed")) {
            const Json slot = pedalEdit()["slots"][std::size_t(target)];
            const int module = slot["module"].get<int>();
            const int fxid = slot["fxid"].get<int>() == module * 100 + 101 ? module * 100 + 102
                                                                           : module * 100 + 101;
            QVERIFY(pedal_->control({"chain-replace", std::to_string(position),
                                     std::to_string(module), std::to_string(fxid)}));
        }
        if (change != QLatin1String("nothing"))
            QVERIFY(waitUntil([&] {
                return int(driver_.received(id, "refreshUI").size()) > refreshes &&
                       shown(id)["record"] == currentRecord();
            }));
        const Json before = pedalEdit();

        // The field, or where the user would leave it if it went with its range rows.
        if (how == QLatin1String("click"))
            act(id, column(1)["range"] == true ? Json{{"focus", "ExpContent0/column1/minSlider"}}
                                               : Json{{"tab", exp1A}});
        else
            act(id, {{"key", how.toStdString()}});
        QTest::qWait(300);
        pedal_->control({"received"}, &sent);
        if (change == QLatin1String("nothing")) {
            QVERIFY(waitUntil([&] { return pedalEdit()["expMin"][0] == typed; }));
            QVERIFY(waitUntil([&] { return column(0)["min"]["value"] == typed; }));
        } else {
            // Neither when the field went with its range rows nor when it was left.
            QVERIFY2(sent.find(" 10000001 03000701") == std::string::npos, sent.c_str());
            QCOMPARE(pedalEdit(), before);
            QVERIFY(pedalEdit()["expMin"][0] != typed);
            const Json min = column(0)["min"];
            QVERIFY(min["typing"] == false);
            if (column(0)["range"] == true) QVERIFY(min["value"] != typed);
            QCOMPARE(
                QString::fromStdString(min["text"].get<std::string>()),
                getControlsConversionValue(QString::fromStdString(min["code"].get<std::string>()),
                                           min["value"].get<double>(), -1));
        }
    }

    // Last: the pedal comes back, but the test's preset is then another one.
    void unpluggingClosesTheOpenWindow() {
        const int id = openWindow();
        QVERIFY(id > 0);
        QVERIFY(pedal_->control({"unplug"}));
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
        QVERIFY(pedal_->control({"replug"}));
        QVERIFY(waitUntil(connected, 15000));
    }
};

QTEST_MAIN(PresetWindowRunTest)
#include "preset_window_run_test.moc"
