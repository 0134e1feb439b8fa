// The settings-window registry of the main window with real window processes of the editor:
// this test program plays the main window, connected to a virtual pedal through the device
// library, and the windows are `velmora-test-windows multi_window ...` runs (the editor with the
// windows' test queries) whose state the tests read with those queries.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/records/rv_global_eq_model.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/device_handle_text.h"
#include "multi_window/rv_link_launcher.h"
#include "multi_window/rv_multi_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "pages/device_connection/device_connector_page.h"
#include "platform/multi_window/multi_window_host.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>

using namespace settings_window_test;

// Plays the main window: driver_.startMainWindow starts the virtual pedal, and the registry starts
// each settings window as a child process. Tests open windows through driver_ and read their state
// back with the windows' test queries. QtTest runs the slots in declaration order, so order
// matters: init waits for the pedal connection, and cleanup closes every window and resets the
// link launcher so no test sees another's windows or browser hook.
class RegistryRunTest : public QObject {
    Q_OBJECT

private:
    // Owned here; the firmware test kills and restarts the pedal process.
    std::unique_ptr<PedalProcess> pedal_;
    SettingsWindowDriver driver_;

    // A settings run that must end by itself, with a non-zero status and `message` on stderr.
    static void expectRefused(QProcess& child, const QByteArray& message) {
        // Waits at most 10 s, then kills the child so it does not outlive the test before the
        // failure is reported.
        const bool ended = child.waitForFinished(10000);
        if (!ended) child.kill();
        QVERIFY2(ended, "the run did not end by itself");
        // A crash would also give a non-zero code, so the refusal must be a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY(child.exitCode() != 0);
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(errors.contains(message), errors.constData());
    }

    void notify(int id, const QString& method, const std::optional<QString>& argument) {
        // The call is a two-element JSON array, [method, argument], with null when there is no
        // argument; window `id` is asked to pass it to the main window.
        Json call{method.toStdString(), argument ? Json(argument->toStdString()) : Json()};
        registry().host().invoke(id, "test.notifyMain", QString::fromStdString(call.dump()));
    }
    static QString handleText() {
        // The current device's handle as deviceHandleText formats it, to compare with what the
        // windows received.
        return deviceHandleText(RvDeviceManager::instance().getCurrentDevice()->deviceHandle());
    }

private slots:
    void initTestCase() {
        pedal_ = driver_.startMainWindow();
        QVERIFY(waitUntil(connected, 15000));
    }
    // Earlier tests unplug or restart the pedal, so each test first waits for the connection to
    // return.
    void init() { QVERIFY(waitUntil(connected, 15000)); }
    void cleanup() {
        driver_.closeAll();
        QVERIFY(registry().getAllSubWindowsIds().isEmpty());
        RvLinkLauncher::setLauncher({});
    }

    void createdWithItsTextThenLanguageAndHandle() {
        // A copy taken before the window opens, to compare with the record the window reports.
        RvGlobalEQModel eq = *RvGlobalEQModel::sharedInstance();
        const Json data = RvMultiWindowManager::pageData(WindowKey::globalEQ);
        const int id = driver_.show(WindowKey::globalEQ, data);
        QVERIFY(id > 0);
        const Json first = driver_.state(id);
        // The window got exactly the creation text the registry builds from the window info and
        // page data.
        QCOMPARE(QString::fromStdString(first["creationText"].get<std::string>()),
                 window_creation_text::build(WindowInfo::forKey(WindowKey::globalEQ), data));
        QCOMPARE(first["eq"], eq.toMap());
        QCOMPARE(first["visible"], true);
        // The language comes first and only once; the handle follows separately.
        QCOMPARE(driver_.received(id, "updateLocale"), QStringList{"en"});
        // The handle follows a second later, as lower-case hexadecimal.
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject", 1));
        QCOMPARE(driver_.received(id, "sendDeviceObject"), QStringList{handleText()});
        QCOMPARE(QString::fromStdString(driver_.state(id)["device"].get<std::string>()),
                 handleText());
    }

    void openingTwiceShowsTheSameWindowAndSendsTheHandleAgain() {
        const int id =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject", 1));
        // A second show of an open key gives the same id and starts no process.
        QCOMPARE(driver_.show(WindowKey::globalEQ), id);
        QCOMPARE(registry().getAllSubWindowsIds(), QList<int>{id});
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject", 2, 2000));
        // No new language: the window was not created again. The first handle stays current.
        const Json again = driver_.state(id);
        QCOMPARE(driver_.received(id, "updateLocale").size(), 1);
        // Two handles arrived, and the reported device is still the current handle.
        QCOMPARE(again["devices"], 2);
        QCOMPARE(QString::fromStdString(again["device"].get<std::string>()), handleText());
    }

    void aSecondRequestWhileStartingStartsNoSecondWindow() {
        int first = 0, second = 0;
        registry().showWindow(WindowKey::globalAbout, std::nullopt, [&](int id) { first = id; });
        // Both requests are made before the first window has started; both callbacks must get the
        // same id.
        registry().showWindow(WindowKey::globalAbout, std::nullopt, [&](int id) { second = id; });
        QVERIFY(waitUntil([&] { return first > 0 && second > 0; }));
        QCOMPARE(first, second);
        QCOMPARE(registry().getAllSubWindowsIds(), QList<int>{first});
    }

    void closedByHandThenOpenedAgainIsANewWindow() {
        const int id = driver_.show(WindowKey::globalFW);
        // test.close closes the window from its own side, as a user would.
        registry().host().invoke(id, "test.close", std::nullopt);
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));
        const int again = driver_.show(WindowKey::globalFW);
        QVERIFY(again > id);
        QCOMPARE(registry().getAllSubWindowsIds(), QList<int>{again});
        const auto& entries = registry().windowInfoMap();
        // The closed window's entry is gone: the map holds one globalFW entry, pointing at the new
        // id.
        QCOMPARE(std::count_if(entries.begin(), entries.end(),
                               [](const WindowInfo& i) { return i.key == WindowKey::globalFW; }),
                 1);
        for (const WindowInfo& info : entries)
            if (info.key == WindowKey::globalFW) QCOMPARE(info.windowId, again);
    }

    void languageOfEveryWindowFollowsTheMainWindow_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese") << "zh" << QString::fromUtf8("全局均衡");
        // A language with no table shows the English title.
        QTest::newRow("no table falls back to English") << "de"
                                                        << "Global EQ";
        QTest::newRow("English") << "en"
                                 << "Global EQ";
    }
    void languageOfEveryWindowFollowsTheMainWindow() {
        QFETCH(QString, code);
        QFETCH(QString, title);
        const int id =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        // Switching to Chinese first makes every row, English included, a real change, so the
        // title checked below comes from the second notice.
        registry().notificationAllWindow("updateLocale", "zh");
        registry().notificationAllWindow("updateLocale", code);
        // The top bar and the title bar alike.
        QVERIFY(waitUntil([&] {
            const Json state = driver_.state(id);
            return QString::fromStdString(state["title"].get<std::string>()) == title &&
                   QString::fromStdString(state["windowTitle"].get<std::string>()) == title;
        }));
    }

    void anEditSentWithTheHandleComesBackAsRefresh() {
        const int id =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject", 1));
        // Chosen to differ from the current volume, so the write is a real change: -3 if the
        // record holds -6, else -6.
        const double volume =
            RvGlobalEQModel::sharedInstance()->globalEQVolume == -6.0 ? -3.0 : -6.0;
        // The window's own send goes to the pedal; the pedal answers the main window, whose
        // record changes and is forwarded.
        registry().host().invoke(id, "test.setEQValue", QStringLiteral("30,%1").arg(volume));
        // The main window's record changes only through the pedal's answer; refreshUI then brings
        // the same map to the window.
        QVERIFY(
            waitUntil([&] { return RvGlobalEQModel::sharedInstance()->globalEQVolume == volume; }));
        QVERIFY(driver_.waitForCall(id, "refreshUI", 1));
        const Json eq = driver_.state(id)["eq"];
        QCOMPARE(eq["globalEQVolume"].get<double>(), volume);
        QCOMPARE(eq, RvGlobalEQModel::sharedInstance()->toMap());
    }

    void aPresetNoticeWithoutPresetWindowSendsNothing() {
        const int id = driver_.show(WindowKey::globalAbout);
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{0x10000000});
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{0x11000001});
        GlobalEventBus::instance().flush();
        // Waiting for the language confirms the window is running before checking that no
        // refreshUI arrived.
        QVERIFY(driver_.waitForCall(id, "updateLocale", 1));
        QCOMPARE(driver_.received(id, "refreshUI"), QStringList{});
    }

    void presetWindowFollowsThePresetAndTheUserIrNames() {
        const int id = driver_.show(WindowKey::patchSettings,
                                    RvMultiWindowManager::pageData(WindowKey::patchSettings));
        RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
        bool loaded = false;
        model.requestCurretPerset(true, [&](bool ok) { loaded = ok; });
        // The main window must hold a preset before its forwarded refreshes are compared.
        QVERIFY(waitUntil([&] { return loaded && model.currentPreset; }));
        // The index answer (0x10000001) and the data (0x10000000) are each forwarded; the last
        // one carries the preset the main window now holds.
        QVERIFY(waitUntil([&] {
            const QStringList refreshes = driver_.received(id, "refreshUI");
            return !refreshes.isEmpty() &&
                   refreshes.last() ==
                       QString::fromStdString(
                           RvMultiWindowManager::pageData(WindowKey::patchSettings).dump());
        }));

        bool names = false;
        model.requestUserIrList(true, [&](bool ok) { names = ok; });
        QVERIFY(waitUntil([&] { return names; }));
        Json expected = Json::array();
        for (const RvUserIR& ir : RvModelManagerCenter::sharedInstance().userIRs())
            expected.push_back(ir.name.toStdString());
        // The main window's list holds 20 user IR names, sent to the window as one JSON array of
        // names.
        QCOMPARE(expected.size(), 20u);
        QVERIFY(driver_.waitForCall(id, "overrideIRName", 1));
        QCOMPARE(driver_.received(id, "overrideIRName"),
                 QStringList{QString::fromStdString(expected.dump())});
    }

    void unplugAndCloseAllCloseEveryWindow() {
        const int eq =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        const int about = driver_.show(WindowKey::globalAbout);
        QCOMPARE(registry().getAllSubWindowsIds(), (QList<int>{eq, about}));
        QVERIFY(pedal_->control({"unplug"}));
        // Losing the pedal closes every window without any close request from the test.
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
        QVERIFY(pedal_->control({"replug"}));
        QVERIFY(waitUntil(connected, 15000));

        driver_.show(WindowKey::globalFW);
        driver_.show(WindowKey::globalSettings,
                     RvMultiWindowManager::pageData(WindowKey::globalSettings));
        QCOMPARE(registry().getAllSubWindowsIds().size(), 2);
        // closeAllSubWindow closes the windows opened after the replug.
        registry().closeAllSubWindow();
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
    }

    void eachWindowHoldsOnlyItsOwnUnnamedChannel() {
        const int first =
            driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        const int second = driver_.show(WindowKey::globalAbout);
        QVERIFY(driver_.waitForCall(second, "sendDeviceObject", 1));
        for (int id : {first, second}) {
            const Json sockets = driver_.state(id)["sockets"];
            // Each window reports one channel to the main window and no named or inheritable
            // socket.
            QCOMPARE(sockets["toMain"], 1);
            QCOMPARE(sockets["named"], 0);
            QCOMPARE(sockets["inheritable"], 0);
        }
    }

    void firmwareUpdateSwitchesThePedalOnlyForAFirmwareFile() {
        QTemporaryDir folder;
        QByteArray bytes(64, '\0');
        // 64 zero bytes with "ZAV-700" at offset 16; the other file is 64 'x' bytes without it.
        bytes.replace(16, 7, "ZAV-700");
        const QString firmware = folder.filePath("update.bin");
        const QString other = folder.filePath("notes.bin");
        for (const auto& [path, content] :
             {std::pair{firmware, bytes}, {other, QByteArray(64, 'x')}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QStringList jumps;
        QObject context;
        // context bounds the subscription, which ends when the test returns.
        GlobalEventBus::instance().subscribe<RvJumpFirmwareEvent>(
            &context, [&](const RvJumpFirmwareEvent& e) { jumps << e.path; });

        const int id = driver_.show(WindowKey::globalFW);
        // A file without the marker and a missing path are sent first; only the third notice may
        // start a firmware jump.
        notify(id, "fw_update", other);
        notify(id, "fw_update", std::nullopt);
        notify(id, "fw_update", firmware);
        QVERIFY(waitUntil([&] { return !jumps.isEmpty(); }));
        QCOMPARE(jumps, QStringList{firmware});
        QVERIFY(waitUntil(
            [&] { return pedal_->log().find("entering firmware mode") != std::string::npos; }));
        // The pedal leaves normal mode: the main window loses it and closes its windows.
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
        // The pedal stays in firmware mode, so it is restarted for the tests that follow; init
        // waits for it.
        pedal_->kill();
        QVERIFY(pedal_->start());
    }

    void aFailingBrowserIsLoggedAndTheWindowGoesOn() {
        int launches = 0;
        // The second function counts its calls and reports a failed launch, which the registry
        // must log as a warning.
        RvLinkLauncher::setLauncher({[](const QUrl&) { return true; },
                                     [&launches](const QUrl&) {
                                         ++launches;
                                         return false;
                                     }});
        const int id = driver_.show(WindowKey::globalAbout);
        QTest::ignoreMessage(QtWarningMsg, "Could not launch https://www.velmora.example/");
        notify(id, "Know_More", std::nullopt);
        QVERIFY(waitUntil([&] { return launches == 1; }));
        // The About window still follows a language change after the failed launch.
        registry().notificationAllWindow("updateLocale", "zh");
        QVERIFY(waitUntil([&] {
            return QString::fromStdString(driver_.state(id)["title"].get<std::string>()) ==
                   QString::fromUtf8("关于");
        }));
        // English again, so later tests start from the default language.
        registry().notificationAllWindow("updateLocale", "en");
    }

    // Last, as the connection page it makes stays for the rest of the run.
    void closingTheMainWindowClosesEverySettingsWindow() {
        QTemporaryDir settings;
        // The connection page reads its settings from a temporary folder.
        usePrivateSettings(settings.path());
        QWidget mainWindow;
        auto* page = new DeviceConnectorPage(&mainWindow);
        Q_UNUSED(page);
        mainWindow.show();
        driver_.show(WindowKey::globalEQ, RvMultiWindowManager::pageData(WindowKey::globalEQ));
        driver_.show(WindowKey::globalAbout);
        QCOMPARE(registry().getAllSubWindowsIds().size(), 2);

        mainWindow.close();
        // The main window waits behind its spinner and then closes; its settings windows go.
        QVERIFY(mainWindow.isVisible());
        QVERIFY(waitUntil([&] { return !mainWindow.isVisible(); }, 5000));
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
    }

    // The editor that users run answers no query of the tests, not even with the switch that
    // once turned them on in its environment; its window still opens and follows its channel.
    void theShippedEditorsWindowsAnswerNoTestQuery() {
        // The registry starts the built editor, with the variable set only around this show so
        // that only this window inherits it; the tests' program is restored at once.
        registry().host().setProgram(QStringLiteral(VELMORA_BUILD_DIR "/velmora"));
        qputenv("VELMORA_TEST_QUERIES", "1");
        const int id = driver_.show(WindowKey::globalAbout);
        qunsetenv("VELMORA_TEST_QUERIES");
        registry().host().setProgram(testWindowsProgram());
        QVERIFY(id > 0);
        QVERIFY(registry().getAllSubWindowsIds().contains(id));
        // Both queries must go unanswered within their timeouts, while the window stays
        // registered.
        QCOMPARE(driver_.ask(id, "test.state", std::nullopt, 2000), std::nullopt);
        QCOMPARE(driver_.ask(id, "test.widgets", std::nullopt, 500), std::nullopt);
        QVERIFY(registry().getAllSubWindowsIds().contains(id));
        // The same window of the tests' program answers.
        driver_.closeAll();
        // The same window kind from the tests' program answers test.state with an object.
        const int tests = driver_.show(WindowKey::globalAbout);
        QVERIFY(driver_.state(tests).is_object());
    }

    void aWindowOfAnUnknownKindEndsWithAClearMessage() {
        QProcess child;
        child.start(VELMORA_BUILD_DIR "/velmora",
                    {"multi_window", "1", R"({"key":"WindowKey.globalMixer","data":null})"});
        expectRefused(child,
                      "cannot open the settings window: no settings window of the kind "
                      "\"WindowKey.globalMixer\"");
    }

    // `velmora multi_window ...` typed by hand has no main window to show it, give it a device
    // or close it: it ends at once instead of leaving an empty window open.
    void aSettingsRunWithoutAMainWindowsChannelEndsWithAClearMessage_data() {
        QTest::addColumn<QString>("creationText");
        // Rows give the creation text and the channel variable's value; "-" removes the variable.
        QTest::addColumn<QString>("channelVariable");  // "-" leaves it out
        const QString eq =
            window_creation_text::build(WindowInfo::forKey(WindowKey::globalEQ),
                                        RvMultiWindowManager::pageData(WindowKey::globalEQ));
        QTest::newRow("no channel given") << eq << "-";
        QTest::newRow("about window, empty variable")
            << R"({"key":"WindowKey.globalAbout","data":null})"
            << "";
        QTest::newRow("not a number") << eq << "abc";
        // "0" parses as a number but names standard input, which is not a channel.
        QTest::newRow("standard input, not a channel") << eq << "0";
    }
    void aSettingsRunWithoutAMainWindowsChannelEndsWithAClearMessage() {
        QFETCH(QString, creationText);
        QFETCH(QString, channelVariable);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed first so a value inherited from the runner cannot reach the child, then set only
        // as the row asks.
        environment.remove(MultiWindowHost::kDescriptorVariable);
        if (channelVariable != "-")
            environment.insert(MultiWindowHost::kDescriptorVariable, channelVariable);
        child.setProcessEnvironment(environment);
        child.start(VELMORA_BUILD_DIR "/velmora", {"multi_window", "1", creationText});
        // Before, such a run kept its window open until it was killed.
        expectRefused(child,
                      "velmora: cannot open the settings window: it has no channel to a main "
                      "window; settings windows are opened from the main window's menu\n");
    }
};

QTEST_MAIN(RegistryRunTest)
#include "registry_run_test.moc"
