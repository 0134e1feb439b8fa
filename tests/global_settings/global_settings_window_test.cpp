// The Global Settings window as a real settings-window process against the virtual pedal: this
// program plays the main window (connected through the device library, its global record
// loaded), and the window is a `velmora multi_window ...` run driven with mouse clicks through
// its test queries. Each row's change must reach the pedal's memory and come back shown.

#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/records/global_data_struct.h"
#include "model/rv_model_preset_control.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QtTest>

#include <memory>

using namespace settings_window_test;

class GlobalSettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    SettingsWindowDriver driver_;

    // The pedal's stored global settings, from its state file; null before it is written.
    Json pedalGlobals() {
        const Json state = pedal_->memory();
        return state.contains("globals") ? state["globals"] : Json();
    }
    bool pedalHas(const char* key, int value) {
        return waitUntil([&] {
            const Json g = pedalGlobals();
            return g.is_object() && g.contains(key) && g[key] == value;
        });
    }
    // Reads the record as the main window's load does (the record, then clock out).
    bool loadRecord() {
        bool done = false, ok = false;
        RvModelPresetControl::sharedInstance().requestGlobalData([&](bool r) {
            ok = r;
            done = true;
        });
        return waitUntil([&] { return done; }) && ok;
    }
    // Sets one setting from the main window, as another page would, and waits for the answer.
    bool setOnPedal(int subAddress, int value, const char* key) {
        return GlobalDataStruct::setGlobalValueFromSoftware2(subAddress, value) &&
               pedalHas(key, value) && loadRecord();
    }
    int openWindow() {
        const int id = driver_.show(WindowKey::globalSettings,
                                    RvMultiWindowManager::pageData(WindowKey::globalSettings));
        // Edits go out once the window has its device handle.
        if (id > 0 && !driver_.waitForCall(id, "sendDeviceObject")) return -1;
        return id;
    }
    // The record the window holds now, from the main window's last forward.
    std::optional<GlobalDataStruct> windowRecord(int id) {
        return GlobalDataStruct::fromJson(driver_.state(id)["global"]);
    }

private slots:
    void initTestCase() {
        pedal_ = driver_.startMainWindow();
        QVERIFY(waitUntil(connected, 15000));
        QVERIFY(loadRecord());
    }
    void cleanup() {
        // The rows of the table share one window, closed after the last row.
        if (QTest::currentTestFunction() !=
            QLatin1String("everyRowReachesThePedalAndComesBackShown"))
            driver_.closeAll();
    }

    void everyRowReachesThePedalAndComesBackShown_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("choice");  // an entry to choose, "click", or "slider:<value>"
        QTest::addColumn<QString>("key");     // the pedal's stored setting
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // In table order; the footswitch rows appear once the pedal holds "Dual FS".
        QTest::newRow("Input Mode") << "Input Mode"
                                    << "Line"
                                    << "inputMode" << 2 << "Line";
        QTest::newRow("Input Level") << "Input Level"
                                     << "slider:7.6"
                                     << "inputLevel" << 8 << "8dB";
        QTest::newRow("No CAB Mode(L)") << "No CAB Mode(L)"
                                        << "click"
                                        << "noCabModel0" << 1 << "ON";
        QTest::newRow("No CAB Mode(R)") << "No CAB Mode(R)"
                                        << "click"
                                        << "noCabModel1" << 1 << "ON";
        QTest::newRow("Rec Level") << "Rec Level"
                                   << "slider:-3.4"
                                   << "recLevel" << -3 << "-3dB";
        QTest::newRow("Rec Mode(L)") << "Rec Mode(L)"
                                     << "Wet"
                                     << "usbRecMode0" << 1 << "Wet";
        QTest::newRow("Rec Mode(R)") << "Rec Mode(R)"
                                     << "Dry"
                                     << "usbRecMode1" << 0 << "Dry";
        QTest::newRow("AUX to USB") << "AUX to USB"
                                    << "click"
                                    << "recAuxIn" << 1 << "ON";
        QTest::newRow("Monitor Level") << "Monitor Level"
                                       << "slider:12"
                                       << "outLevel" << 12 << "12dB";
        QTest::newRow("Working Mode") << "Working Mode"
                                      << "Stomp Mode"
                                      << "group" << 0 << "Stomp Mode";
        QTest::newRow("Bank Sel Mode") << "Bank Sel Mode"
                                       << "Initial"
                                       << "fsRecMode1" << 1 << "Initial";
        QTest::newRow("Auto CAB Match") << "Auto CAB Match"
                                        << "click"
                                        << "fxLinkCab" << 0 << "OFF";
        QTest::newRow("Mode") << "Mode"
                              << "Dual FS"
                              << "exp2Mode1" << 2 << "Dual FS";
        QTest::newRow("EXT FS 1 Tap") << "EXT FS 1 Tap"
                                      << "TapTempo"
                                      << "exp2FsFun0" << 8 << "TapTempo";
        QTest::newRow("EXT FS 2 Tap") << "EXT FS 2 Tap"
                                      << "Drum Preset-"
                                      << "exp2FsFun2" << 19 << "Drum Preset-";
        QTest::newRow("MIDI In Source") << "MIDI In Source"
                                        << "USB Only"
                                        << "inSource" << 1 << "USB Only";
        QTest::newRow("Input Ch (TRS)") << "Input Ch (TRS)"
                                        << "16"
                                        << "channel0" << 16 << "16";
        QTest::newRow("Input Ch (USB)") << "Input Ch (USB)"
                                        << "5"
                                        << "channel1" << 5 << "5";
        QTest::newRow("Output Ch (TRS) Omni") << "Output Ch (TRS)"
                                              << "Omni"
                                              << "channel2" << 0 << "Omni";
        QTest::newRow("Output Ch (USB) 16") << "Output Ch (USB)"
                                            << "16"
                                            << "channel3" << 16 << "16";
        QTest::newRow("Output Ch (USB) OFF") << "Output Ch (USB)"
                                             << "OFF"
                                             << "channel3" << -1 << "OFF";
        QTest::newRow("Clock Source") << "Clock Source"
                                      << "External"
                                      << "clkSource" << 3 << "External";
        QTest::newRow("Clock Out (TRS)") << "Clock Out (TRS)"
                                         << "click"
                                         << "clkOut" << 1 << "ON";
        QTest::newRow("Clock Out (USB)") << "Clock Out (USB)"
                                         << "click"
                                         << "clkOut" << 3 << "ON";
    }
    void everyRowReachesThePedalAndComesBackShown() {
        QFETCH(QString, row);
        QFETCH(QString, choice);
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        static int id = 0;
        // One window for the whole table, so that each row starts from the rows before it.
        if (!id || !registry().getAllSubWindowsIds().contains(id)) id = openWindow();
        QVERIFY(id > 0);
        QVERIFY2(driver_.shown(id, row).has_value(), "the row is not shown");
        const int refreshes = driver_.received(id, "refreshUI").size();

        if (choice == QLatin1String("click")) {
            QCOMPARE(driver_.click(id, row + "/switchPlate"), QString("ok"));
        } else if (choice.startsWith(QLatin1String("slider:"))) {
            QCOMPARE(driver_.click(id, row + "/sliderField/sliderTrack",
                                   {{"value", choice.mid(7).toDouble()}}),
                     QString("ok"));
        } else {
            QCOMPARE(driver_.choose(id, row, choice), QString("ok"));
        }
        QVERIFY2(pedalHas(key.toLatin1().constData(), stored), "the pedal did not store it");
        // The pedal answers the main window, which forwards its record; the window shows it.
        QVERIFY(driver_.waitForCall(id, "refreshUI", refreshes + 1));
        QVERIFY(waitUntil([&] { return driver_.shown(id, row) == shown; }));
        const auto record = windowRecord(id);
        QVERIFY(record);
        QCOMPARE(record->toJson(), GlobalDataStruct::sharedInstance()->toJson());
        if (QTest::currentDataTag() == QLatin1String("Clock Out (USB)")) driver_.closeAll();
    }

    void clockOutToggledTwiceLeavesTheOtherOutput() {
        // The pedal sends its clock on USB only; the window learns it from the main window's
        // load, which reads clock out beside the record.
        QVERIFY(setOnPedal(0x6400, 2, "clkOut"));
        const int id = openWindow();
        QVERIFY(id > 0);
        QCOMPARE(driver_.shown(id, "Clock Out (USB)"), std::optional<QString>("ON"));
        QCOMPARE(driver_.shown(id, "Clock Out (TRS)"), std::optional<QString>("OFF"));
        QCOMPARE(driver_.click(id, "Clock Out (TRS)/switchPlate"), QString("ok"));
        QVERIFY(pedalHas("clkOut", 3));
        QVERIFY(waitUntil([&] { return windowRecord(id)->globalDataMIDI.clkOut == 3; }));
        QCOMPARE(driver_.click(id, "Clock Out (TRS)/switchPlate"), QString("ok"));
        QVERIFY(pedalHas("clkOut", 2));
        QVERIFY(waitUntil([&] { return windowRecord(id)->globalDataMIDI.clkOut == 2; }));
        QCOMPARE(driver_.shown(id, "Clock Out (USB)"), std::optional<QString>("ON"));
        QCOMPARE(driver_.shown(id, "Clock Out (TRS)"), std::optional<QString>("OFF"));

        // Both switches flipped at once, before the pedal answers: the second keeps the
        // first's bit, so the pedal ends as the switches show.
        registry().host().invoke(id, "test.click", R"({"path":"Clock Out (TRS)/switchPlate"})");
        QCOMPARE(driver_.click(id, "Clock Out (USB)/switchPlate"), QString("ok"));
        QVERIFY(pedalHas("clkOut", 1));
        QVERIFY(waitUntil([&] { return windowRecord(id)->globalDataMIDI.clkOut == 1; }));
        QVERIFY(waitUntil([&] {
            return driver_.shown(id, "Clock Out (TRS)") == QString("ON") &&
                   driver_.shown(id, "Clock Out (USB)") == QString("OFF");
        }));
    }

    void outOfRangeSettingsFromThePedalShowSomethingSane() {
        const int id = openWindow();
        QVERIFY(id > 0);
        // Settings the pedal never holds, pushed as single settings: the main window stores
        // them and forwards its record.
        struct Push {
            const char* bytes;
            const char* row;
            std::optional<QString> shown;
        };
        const Push pushes[] = {
            {"00 22 00 00 07 00 00 00", "Input Mode", "A.GT"},        // mode 7
            {"00 21 00 00 63 00 00 00", "Input Level", "-20dB"},      // level 99
            {"00 63 00 00 fd ff ff ff", "Clock Source", "Internal"},  // -3
            {"02 61 00 00 28 00 00 00", "Output Ch (TRS)", "OFF"},    // channel 40
            {"00 42 00 00 09 00 00 00", "EXT FS 1 Tap", "error"},     // no such function
            {"01 41 00 00 05 00 00 00", "Mode", "EXP"},               // mode 5
            {"00 64 00 00 06 00 00 00", "Clock Out (USB)", "OFF"},    // higher bits
        };
        for (const Push& push : pushes) {
            std::vector<std::string> words{"push", "11000001"};
            for (const QString& b : QString(push.bytes).split(' '))
                words.push_back(b.toStdString());
            QVERIFY(pedal_->control(words));
        }
        QVERIFY(waitUntil([&] {
            const auto record = windowRecord(id);
            return record && record->globalDataMIDI.clkOut == 6;
        }));
        for (const Push& push : pushes)
            QVERIFY2(waitUntil([&] { return driver_.shown(id, push.row) == push.shown; }),
                     push.row);
        // A mode of 5 shows the first footswitch row only.
        QCOMPARE(driver_.shown(id, "EXT FS 2 Tap"), std::nullopt);
        QCOMPARE(driver_.state(id)["visible"], true);
        QVERIFY(loadRecord());

        // A record with short lists, as another program could write it: defaults, no crash.
        Json record = RvMultiWindowManager::pageData(WindowKey::globalSettings);
        record["globalDataEXPs"] = R"({"exp2Mode":[0,2],"exp2FsFun":[]})";
        record["globalDataMIDI"] = R"({"inSource":0,"clkSource":0,"clkOut":0,"channel":[]})";
        driver_.closeAll();
        const int shortId = driver_.show(WindowKey::globalSettings, record);
        QVERIFY(shortId > 0);
        QCOMPARE(driver_.shown(shortId, "EXT FS 2 Tap"), std::optional<QString>("None"));
        QCOMPARE(driver_.shown(shortId, "Output Ch (USB)"), std::optional<QString>("Omni"));
    }

    void chineseRowsSendTheSameValues() {
        const int id = openWindow();
        QVERIFY(id > 0);
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        const QString aGt = rvTr("A.GT");
        const QString section = rvTr("Input / Output");
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        QVERIFY(aGt != QString("A.GT"));
        registry().notificationAllWindow("updateLocale", "zh");
        QVERIFY(waitUntil([&] { return driver_.text(id, "Input / Output") == section; }));
        QCOMPARE(driver_.choose(id, "Input Mode", aGt), QString("ok"));
        QVERIFY(pedalHas("inputMode", 0));
        QVERIFY(waitUntil([&] { return driver_.shown(id, "Input Mode") == aGt; }));
        registry().notificationAllWindow("updateLocale", "en");
        QVERIFY(waitUntil([&] { return driver_.shown(id, "Input Mode") == QString("A.GT"); }));
    }
};

QTEST_MAIN(GlobalSettingsWindowTest)
#include "global_settings_window_test.moc"
