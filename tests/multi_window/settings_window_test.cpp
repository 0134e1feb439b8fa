// One settings window's run in-process: the root view built from the start arguments, and the
// records replaced by the main window's "refreshUI".

#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_algorithm_model.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/catalogue/rv_module_category.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Json = nlohmann::ordered_json;

// The arguments a settings window process starts with: a mode word, a "1", and last the creation
// text, from which createWindowEntity takes the window's kind and its record.
QStringList startArguments(const QString& creationText) {
    return {"multi_window", "1", creationText};
}

QString creationText(WindowKey key, const Json& data) {
    return window_creation_text::build(WindowInfo::forKey(key), data);
}

std::unique_ptr<RvGlobalSettingWindow> windowOf(WindowKey key, const Json& data) {
    return RvMultiSubWindowManager::createWindowEntity(startArguments(creationText(key, data)));
}

// Differs from a default record in volume and band-3 frequency, so a comparison tells it apart
// from a fresh record. changedEq(-9) and changedEq(-3) differ only in volume, so the refresh test
// can see which of the two a window holds.
RvGlobalEQModel changedEq(double volume) {
    RvGlobalEQModel eq;
    eq.globalEQVolume = volume;
    eq.globalEQBand3Freq = 2000;
    return eq;
}

// The form in which the main window forwards the equaliser and the preset: a JSON string.
QString asJsonString(const QString& text) {
    // Json(text) is a string value, so dump() quotes and escapes it: {"a":1} comes out as
    // "{\"a\":1}". The receiving window has to unwrap the string before it can read the record
    // inside.
    return QString::fromStdString(Json(text.toStdString()).dump());
}

}  // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // "[1]" parses but is no object, so it fails like broken text. A key that is not text gives
    // the same empty kind as an empty creation text.
    void refusedCreationTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty: no kind") << ""
                                        << R"(no settings window of the kind "")";
        QTest::newRow("not JSON") << "{key"
                                  << "the creation text is not a JSON object";
        QTest::newRow("a list") << "[1]"
                                << "the creation text is not a JSON object";
        QTest::newRow("unknown kind") << R"({"key":"WindowKey.mixer","data":null})"
                                      << R"(no settings window of the kind "WindowKey.mixer")";
        QTest::newRow("key not text") << R"({"key":1})"
                                      << R"(no settings window of the kind "")";
    }
    // A refused creation returns no window and explains why through the error text passed in.
    void refusedCreationTexts() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!RvMultiSubWindowManager::createWindowEntity(startArguments(text), &error));
        QCOMPARE(error, reason);
    }

    // A window of each kind is built from its record, and that record is read back equal to what
    // was sent. The About window is built from null data and carries neither the global data nor
    // an equaliser record.
    void eachKindTakesItsRecordFromTheCreationText() {
        const RvGlobalEQModel eq = changedEq(-7.5);
        auto eqWindow = windowOf(WindowKey::globalEQ, eq.toJson().toStdString());
        QVERIFY(eqWindow);
        QCOMPARE(eqWindow->windowKey, WindowKey::globalEQ);
        QCOMPARE(eqWindow->title, QString("Global EQ"));
        QCOMPARE(*eqWindow->globalEQModel, eq);

        GlobalDataStruct global;
        global.globalDataIO.inputLevel = 7;
        auto settingsWindow = windowOf(WindowKey::globalSettings, global.toJson());
        QCOMPARE(*settingsWindow->globalData, global);

        const QString presetText = RvModelPreset().toJson();
        auto presetWindow = windowOf(WindowKey::patchSettings, presetText.toStdString());
        QVERIFY(presetWindow->preset);
        QCOMPARE(presetWindow->preset->toJson(), presetText);
        // The preset window's body works on the received preset as the current one.
        presetWindow->initState();
        QCOMPARE(RvModelPresetControl::sharedInstance().currentPreset, presetWindow->preset);

        auto aboutWindow = windowOf(WindowKey::globalAbout, nullptr);
        QVERIFY(aboutWindow && !aboutWindow->globalData && !aboutWindow->globalEQModel);
    }

    // Only "refreshUI" and "init_data" replace the record, and only with a JSON string that holds
    // a readable equaliser record. These keep the old record: bare object text not wrapped in a
    // string, unparseable text, a string whose content is not an equaliser record, and any other
    // method name.
    void refreshReplacesTheRecordOrKeepsItWhenUnreadable_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("replaced");
        const QString next = changedEq(-3).toJson();
        QTest::newRow("refreshUI") << "refreshUI" << asJsonString(next) << true;
        QTest::newRow("init_data") << "init_data" << asJsonString(next) << true;
        QTest::newRow("text not in a JSON string") << "refreshUI" << next << false;
        QTest::newRow("not JSON") << "refreshUI"
                                  << "{" << false;
        QTest::newRow("string of a broken record")
            << "refreshUI" << asJsonString("{\"x\":1}") << false;
        QTest::newRow("other call") << "somethingElse" << asJsonString(next) << false;
    }
    void refreshReplacesTheRecordOrKeepsItWhenUnreadable() {
        QFETCH(QString, method);
        QFETCH(QString, argument);
        QFETCH(bool, replaced);
        // The window starts at volume -9, so after the call the comparison shows whether it holds
        // the -3 record or the old one. dataChanged fires exactly once when the record is
        // replaced, and not at all otherwise.
        const RvGlobalEQModel before = changedEq(-9);
        auto window = windowOf(WindowKey::globalEQ, before.toJson().toStdString());
        QSignalSpy changed(window.get(), &RvGlobalSettingWindow::dataChanged);
        window->state().handleMethodCallback(method, argument);
        QCOMPARE(*window->globalEQModel, replaced ? changedEq(-3) : before);
        QCOMPARE(changed.count(), replaced ? 1 : 0);
    }

    // The quick-access knob targets are set so that the new preset's text differs from a default
    // preset's, as the QVERIFY just after confirms. Otherwise the replacement could not be told
    // from the old preset.
    void presetRefreshBecomesTheCurrentPreset() {
        auto window = windowOf(WindowKey::patchSettings, RvModelPreset().toJson().toStdString());
        window->initState();
        RvModelPreset next;
        next.qKnob.quickAccessKnobTargetObject = {4, -1, -1};
        next.qKnob.quickAccessKnobTargetAlgorParam = {2, 0, 0};
        const QString nextText = next.toJson();
        QVERIFY(nextText != window->preset->toJson());
        window->state().handleMethodCallback("refreshUI", asJsonString(nextText));
        QVERIFY(window->preset);
        QCOMPARE(RvModelPresetControl::sharedInstance().currentPreset, window->preset);
        QCOMPARE(window->preset->toJson(), nextText);
        // Without a current preset the main window sends "null": the window keeps its preset.
        const auto kept = window->preset;
        window->state().handleMethodCallback("refreshUI", "null");
        QCOMPARE(window->preset, kept);
    }

    // The catalogue is read from the source tree's file, and the renaming completes only after
    // that read. The test therefore waits up to 5 s for dataChanged. The first two algorithms of
    // the category at index 6 then carry the given names, in list order.
    void userIrNamesRenameTheIrModelsOnceTheCatalogueIsRead() {
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        auto window = windowOf(WindowKey::patchSettings, RvModelPreset().toJson().toStdString());
        QSignalSpy changed(window.get(), &RvGlobalSettingWindow::dataChanged);
        window->state().handleMethodCallback("overrideIRName", R"(["Room A","Hall B"])");
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        const RvModuleCategoryPtr irs = RvModelManagerCenter::sharedInstance().categoryWithIndex(6);
        QVERIFY(irs && irs->algorithms.size() >= 2);
        QCOMPARE(irs->algorithms.at(0)->name, QString("Room A"));
        QCOMPARE(irs->algorithms.at(1)->name, QString("Hall B"));
        // Not a list: nothing is read or renamed.
        window->state().handleMethodCallback("overrideIRName", R"({"a":1})");
        // The short wait gives a wrongly started read time to signal. The count staying at 1 shows
        // that nothing ran.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 1);
    }

    // The argument is read as a hexadecimal handle. "xyz" gives no device, while "abc" and "def"
    // register two devices, 0xabc and 0xdef. The manager keeps the first one registered as its
    // current device, but the window's state holds the latest one.
    void theFirstDeviceHandleStaysCurrent() {
        auto window = windowOf(WindowKey::globalFW, nullptr);
        window->state().handleMethodCallback("sendDeviceObject", "xyz");
        QVERIFY(!window->state().device);
        window->state().handleMethodCallback("sendDeviceObject", "abc");
        window->state().handleMethodCallback("sendDeviceObject", "def");
        RvDeviceManager& devices = RvDeviceManager::instance();
        QCOMPARE(devices.devices().size(), 2u);
        QCOMPARE(devices.getCurrentDevice()->deviceHandle(), reinterpret_cast<void*>(0xabc));
        QCOMPARE(window->state().device->deviceHandle(), reinterpret_cast<void*>(0xdef));
    }

    // The global data arrives as plain JSON text, not wrapped in a string as the equaliser's is.
    // Each accepted refresh installs a new record object, even one equal in value, so the test
    // compares pointers. "{}" lacks the parts, so the held pointer stays.
    void globalSettingsRefreshTakesThePartMap() {
        auto window = windowOf(WindowKey::globalSettings, GlobalDataStruct().toJson());
        const auto before = window->globalData;
        window->state().handleMethodCallback(
            "refreshUI", QString::fromStdString(GlobalDataStruct().toJson().dump()));
        QVERIFY(window->globalData && window->globalData != before);
        // A part map missing its parts is refused.
        const auto kept = window->globalData;
        window->state().handleMethodCallback("refreshUI", "{}");
        QCOMPARE(window->globalData, kept);
    }
};

// Builds the application object and runs every private slot in order. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
