// The Firmware Update and About windows as real settings-window processes, with the whole main
// window of the editor in this program against the virtual pedal: the firmware window refuses
// wrong files with its warning and hands a firmware file to the main window, whose firmware
// page then takes over and sends it; the About window's "Know More" reaches the main window.

#include "app/my_app.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "firmware_main/firmware_fixture.h"
#include "multi_window/rv_link_launcher.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/device_connection/firmware_page.h"
#include "support/hang_guard.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace settings_window_test;

namespace {

const QString kCheckPath =
    QStringLiteral("Please check the file path you want to update and try again. ");

}  // namespace

class FirmwareAboutWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<MyApp> app_;
    SettingsWindowDriver driver_;
    QList<RvMessageProcessEvent> reports_;
    QObject listener_;

    DeviceConnectorPage& page() { return app_->homePage(); }
    ConnectionStatus status() { return page().statusController().status(); }
    QStringList mainCalls(const char* method) {
        QStringList arguments;
        for (const auto& call : driver_.calls)
            if (call.method == method) arguments << call.argument;
        return arguments;
    }
    // The firmware warning is the only dialog open, in the window's language.
    bool onlyThePathWarning(int id) {
        const QList<QStringList> open = driver_.dialogs(id);
        return open.size() == 1 && open[0].contains(rvTr("Firmware Update")) &&
               open[0].contains(rvTr(kCheckPath));
    }
    // Browse, and answer the system's file dialog with `path` (none: cancel).
    void browseAndAnswer(int id, const std::optional<QString>& path) {
        QCOMPARE(driver_.click(id, "fwBrowseButton"), QString("ok"));
        QCOMPARE(driver_.answerFileDialog(id, path), QString("ok"));
    }
    void closeWarning(int id) {
        QVERIFY(waitUntil([&] { return onlyThePathWarning(id); }));
        QCOMPARE(driver_.clickButton(id, rvTr("Continue")), QString("ok"));
        QVERIFY(waitUntil([&] { return driver_.dialogs(id).isEmpty(); }));
    }

private slots:
    void initTestCase() {
        firmware_test::prepareRun(dir_.path());
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        app_ = std::make_unique<MyApp>(QStringLiteral("en_US"));
        GlobalEventBus::instance().subscribe<RvMessageProcessEvent>(
            &listener_, [this](const RvMessageProcessEvent& e) { reports_ << e; });
        driver_.install();
        app_->showWindow(QSize(1400, 740), false);
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
    }
    void cleanupTestCase() {
        driver_.closeAll();
        app_.reset();
        pedal_.reset();
    }

    void knowMoreReachesTheMainWindow() {
        QList<QUrl> opened;
        RvLinkLauncher::setLauncher({[](const QUrl&) { return true; },
                                     [&opened](const QUrl& url) {
                                         opened << url;
                                         return true;
                                     }});
        const int id = driver_.show(WindowKey::globalAbout);
        QVERIFY(id > 0);
        QCOMPARE(driver_.text(id, "aboutVersion"), std::optional<QString>("Version:1.0.0"));
        QCOMPARE(driver_.text(id, "aboutPicture"),
                 std::optional<QString>("assets/image/settings/settings_about_en.png"));
        QCOMPARE(driver_.clickButton(id, "Know More"), QString("ok"));
        QVERIFY(waitUntil([&] { return !opened.isEmpty(); }));
        QCOMPARE(opened, QList<QUrl>{QUrl("https://www.velmora.example/")});
        QCOMPARE(mainCalls("Know_More"), QStringList{QString()});

        // The window still follows the main window afterwards.
        registry().notificationAllWindow("updateLocale", "zh");
        QVERIFY(waitUntil(
            [&] { return driver_.text(id, "aboutVersion") == QString::fromUtf8("版本：1.0.0"); }));
        QCOMPARE(driver_.text(id, "aboutPicture"),
                 std::optional<QString>("assets/image/settings/settings_about_cn.png"));
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject"));
        registry().notificationAllWindow("updateLocale", "en");
        RvLinkLauncher::setLauncher({});
        driver_.closeAll();
    }

    // In Chinese the window's title bar is Chinese, and so are the toolkit's own texts of its
    // file dialog; both follow the main window's language while the dialog is open.
    void theTitleBarAndTheFileDialogFollowTheLanguage() {
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        const int id = driver_.show(WindowKey::globalFW);
        QVERIFY(id > 0);
        QVERIFY(waitUntil([&] {
            return QString::fromStdString(driver_.state(id)["windowTitle"].get<std::string>()) ==
                   rvTr("Firmware Update");
        }));
        QCOMPARE(driver_.click(id, "fwBrowseButton"), QString("ok"));
        const auto dialogShows = [&](const char* lookIn, const char* fileName) {
            return waitUntil([&] {
                return driver_.text(id, "lookInLabel") == QString::fromUtf8(lookIn) &&
                       driver_.text(id, "fileNameLabel") == QString::fromUtf8(fileName);
            });
        };
        QVERIFY(dialogShows("查找范围：", "文件名称(&N)："));
        registry().notificationAllWindow("updateLocale", "en");
        QVERIFY(dialogShows("Look in:", "File &name:"));
        registry().notificationAllWindow("updateLocale", "zh");
        QVERIFY(dialogShows("查找范围：", "文件名称(&N)："));
        QCOMPARE(driver_.answerFileDialog(id, std::nullopt), QString("ok"));
        closeWarning(id);

        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        registry().notificationAllWindow("updateLocale", "en");
        QVERIFY(waitUntil([&] { return driver_.state(id)["windowTitle"] == "Firmware Update"; }));
        driver_.closeAll();
    }

    void firmwareWindowRefusesWrongFilesAndHandsOverAFirmwareFile() {
        const QString folder = "a folder with a rather long name for the path field";
        QVERIFY(QDir(dir_.path()).mkpath(folder));
        const QString right =
            firmware_test::writeImage(dir_.filePath(folder + "/update.bin"), 150000);
        const QString unmarked = firmware_test::writeImage(dir_.filePath("notes.bin"), 4096, false);
        const QString upperCase = firmware_test::writeImage(dir_.filePath("update.BIN"), 4096);
        // Named as firmware files, no regular files: neither blocks the window nor is read
        // without end.
        const QString pipe = dir_.filePath("pipe.bin"), zero = dir_.filePath("zero.bin");
        QVERIFY(makeNamedPipe(pipe.toStdString()));
        QVERIFY(makeLinkToZero(zero.toStdString()));

        const int id = driver_.show(WindowKey::globalFW);
        QVERIFY(id > 0);
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject"));

        // "Update" with no file: the warning, and nothing goes to the main window.
        QCOMPARE(driver_.clickButton(id, "Update"), QString("ok"));
        closeWarning(id);
        // A file without the pedal's mark, an extension in capitals, a named pipe, a link to
        // /dev/zero, a cancelled choice.
        for (const std::optional<QString>& answer :
             {std::optional<QString>(unmarked), std::optional<QString>(upperCase),
              std::optional<QString>(pipe), std::optional<QString>(zero),
              std::optional<QString>()}) {
            browseAndAnswer(id, answer);
            closeWarning(id);
            QCOMPARE(driver_.text(id, "fwPathField"), std::optional<QString>(""));
        }
        // A firmware file is shown; cancelling the next choice drops it again.
        browseAndAnswer(id, right);
        QVERIFY(waitUntil([&] { return driver_.text(id, "fwPathField") == right; }));
        QVERIFY(driver_.dialogs(id).isEmpty());
        browseAndAnswer(id, std::nullopt);
        closeWarning(id);
        QCOMPARE(driver_.text(id, "fwPathField"), std::optional<QString>(""));
        QCOMPARE(driver_.clickButton(id, "Update"), QString("ok"));
        closeWarning(id);
        QVERIFY(mainCalls("fw_update").isEmpty());

        browseAndAnswer(id, right);
        QVERIFY(waitUntil([&] { return driver_.text(id, "fwPathField") == right; }));
        QCOMPARE(driver_.clickButton(id, "Update"), QString("ok"));
        QVERIFY(waitUntil([&] { return !mainCalls("fw_update").isEmpty(); }));
        QCOMPARE(mainCalls("fw_update"), QStringList{right});

        // The pedal leaves normal mode: the window closes, the main window's firmware page
        // takes over when the pedal answers in its update mode, and sends the file.
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }, 15000));
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected_Firmware &&
                                     qobject_cast<FirmwarePage*>(page().currentPage()),
                                 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!reports_.isEmpty() && reports_.back().kind != 1, 15000);
        QCOMPARE(reports_.back().kind, 0);
        QCOMPARE(page().pendingFirmwarePath()(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
    }
};

QTEST_MAIN(FirmwareAboutWindowTest)
#include "firmware_about_window_test.moc"
