// The firmware page of the main window against a virtual pedal in firmware mode: the page
// without a load sequence, refused files, a transfer that fails midway, a transfer to 100 %
// after which the pedal loads in normal mode, a file handed over while the pedal was in
// normal mode, and a pedal unplugged while the file is being chosen.

#include "app/my_app.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_device_manager.h"
#include "firmware_main/firmware_fixture.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/device_connection/firmware_page.h"
#include "pages/main_window/rv_app_layout_page.h"
#include "support/hang_guard.h"
#include "support/pedal_process.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace firmware_test;

namespace {

// Three chunks of the library's transfer.
constexpr int kImageSize = 150000;

QFileDialog* openFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

class FirmwareTransferTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<MyApp> app_;
    // The reports of the library as the page handled them, with what the dialog then showed.
    QList<RvMessageProcessEvent> reports_;
    QStringList shown_;
    QObject listener_;

    DeviceConnectorPage& page() { return app_->homePage(); }
    QWidget* window() { return &app_->window(); }
    ConnectionStatus status() { return page().statusController().status(); }
    FirmwarePage* firmwarePage() { return qobject_cast<FirmwarePage*>(page().currentPage()); }
    QPushButton* button() {
        auto* p = firmwarePage();
        return p ? p->findChild<QPushButton*>(QStringLiteral("firmwareUpdateButton")) : nullptr;
    }
    // Not hidden by the page; a page just built is shown by its layout a moment later.
    bool buttonShown() { return button() && !button()->isHidden(); }
    bool updatingShown() {
        auto* p = firmwarePage();
        auto* text = p ? p->findChild<QLabel*>(QStringLiteral("firmwareUpdatingText")) : nullptr;
        return text && !text->isHidden();
    }
    RvDevice* device() { return RvDeviceManager::instance().getCurrentDevice(); }

    void waitForFirmwarePage() {
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected_Firmware && firmwarePage(),
                                 15000);
    }

private slots:
    void initTestCase() {
        prepareRun(dir_.path());
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        QVERIFY(pedal_->control({"firmware"}));

        app_ = std::make_unique<MyApp>(QStringLiteral("en_US"));
        // Subscribed after the page: each report is seen once the page has handled it.
        GlobalEventBus::instance().subscribe<RvMessageProcessEvent>(
            &listener_, [this](const RvMessageProcessEvent& e) {
                reports_ << e;
                LinearProgressDialog* dialog = openProgressDialog(window());
                shown_ << (dialog ? dialog->shownMessage() : QStringLiteral("-"));
            });
        app_->showWindow(QSize(1400, 740), false);
    }
    void cleanupTestCase() {
        app_.reset();
        pedal_.reset();
    }
    void init() {
        reports_.clear();
        shown_.clear();
    }

    void pedalInFirmwareModeShowsTheFirmwarePage() {
        bool loadStarted = false;
        QObject loadWatch;  // the listener ends with this test
        const_cast<Observable<double>&>(page().loadProgress()).listen(&loadWatch, [&](double) {
            loadStarted = true;
        });
        waitForFirmwarePage();
        QVERIFY(buttonShown());
        QVERIFY(!updatingShown());
        QVERIFY(!openProgressDialog(window()));
        QVERIFY(DialogHelper::openDialogs(window()).isEmpty());
        QVERIFY(!loadStarted);
    }

    void refusedFilesSendNothing_data() {
        QTest::addColumn<QString>("special");  // "pipe" or "zero": no regular file, made so
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<qint64>("growTo");  // a sparse file of this size; 0: as written
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("result");
        QTest::newRow("upper-case extension") << QString() << "fw.BIN" << 4096 << true << qint64(0)
                                              << QStringList{kWrongFile} << false;
        QTest::newRow("no firmware mark") << QString() << "fw.bin" << 4096 << false << qint64(0)
                                          << QStringList{kForeign} << false;
        // The library refuses to start it: the ticks go back to 50 ms and the user is told.
        QTest::newRow("too large for the library")
            << QString() << "huge.bin" << 4096 << true << (qint64(257) << 20)
            << QStringList{kFailed} << false;
        // Neither blocks the window nor is read without end: both are files it cannot read.
        QTest::newRow("a named pipe")
            << "pipe"
            << "pipe.bin" << 0 << false << qint64(0) << QStringList{kUnreadable} << false;
        QTest::newRow("a link to /dev/zero")
            << "zero"
            << "zero.bin" << 0 << false << qint64(0) << QStringList{kUnreadable} << false;
        QTest::newRow("cancelled")
            << QString() << QString() << 0 << false << qint64(0) << QStringList{} << true;
    }

    void refusedFilesSendNothing() {
        QFETCH(QString, special);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, mark);
        QFETCH(qint64, growTo);
        QFETCH(QStringList, toasts);
        QFETCH(bool, result);
        waitForFirmwarePage();
        QStringList answer;
        const std::string path = dir_.filePath(name).toStdString();
        if (special == QLatin1String("pipe")) {
            QVERIFY(makeNamedPipe(path));
            answer << dir_.filePath(name);
        } else if (special == QLatin1String("zero")) {
            QVERIFY(makeLinkToZero(path));
            answer << dir_.filePath(name);
        } else if (!name.isEmpty()) {
            answer << writeImage(dir_.filePath(name), size, mark);
        }
        if (growTo > 0) QVERIFY(QFile::resize(answer.front(), growTo));
        const HangGuard guard(QTest::currentDataTag());
        CannedChooser& chooser = answerWith(answer);
        std::optional<bool> done;
        page().updateFirmware([&](bool ok) { done = ok; });
        QCOMPARE(done, std::optional<bool>(result));
        QCOMPARE(chooser.requests.size(), 1);
        QCOMPARE(chooser.requests.front().extensions, QStringList{QStringLiteral("bin")});

        ToastLog toastLog;
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(toastLog.texts, toasts);
        // The spinner has gone, the page is as it was and the pedal got no transfer.
        QVERIFY(DialogHelper::openDialogs(window()).isEmpty());
        QVERIFY(buttonShown());
        QVERIFY(device() && !device()->updateTickRunning());
        QVERIFY(device()->normalTickRunning());
        QTest::qWait(100);
        QVERIFY(reports_.isEmpty());
        setFileChooser(nullptr);
    }

    void transferFailingMidwayClosesItsDialogAndTells() {
        waitForFirmwarePage();
        QVERIFY(pedal_->control({"firmware-fail", "70000"}));
        answerWith({writeImage(dir_.filePath(QStringLiteral("fail.bin")), kImageSize)});
        ToastLog toastLog;
        QTest::mouseClick(button(), Qt::LeftButton);
        QVERIFY(device() && device()->updateTickRunning());
        QVERIFY(!device()->normalTickRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!reports_.isEmpty() && reports_.back().kind != 1, 10000);
        QCOMPARE(reports_.back().kind, 2);
        // It ran with its dialog up to the failure, which closed the dialog.
        QCOMPARE(shown_.front(), QStringLiteral("0.0%"));
        QCOMPARE(shown_.back(), QStringLiteral("-"));
        QVERIFY(!openProgressDialog(window()));
        QCOMPARE(toastLog.texts, QStringList{kFailed});
        QCOMPARE(page().firmwareProgress()(), 0.0);
        QVERIFY(buttonShown());
        QVERIFY(!updatingShown());
        QVERIFY(!device()->updateTickRunning());
        QVERIFY(device()->normalTickRunning());
        QCOMPARE(status(), ConnectionStatus::connected_Firmware);
        setFileChooser(nullptr);
    }

    void transferRunsToTheEndThenThePedalLoadsInNormalMode() {
        waitForFirmwarePage();
        answerWith({writeImage(dir_.filePath(QStringLiteral("good.bin")), kImageSize)});
        bool ticksRestored = false;
        QObject endWatch;
        GlobalEventBus::instance().subscribe<RvMessageProcessEvent>(
            &endWatch, [&](const RvMessageProcessEvent& e) {
                if (e.kind == 0)
                    ticksRestored =
                        device() && device()->normalTickRunning() && !device()->updateTickRunning();
            });
        ToastLog toastLog;
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!reports_.isEmpty() && reports_.back().kind != 1, 10000);
        QCOMPARE(reports_.back().kind, 0);
        QVERIFY(ticksRestored);
        // 0.0%, then rising to 100.0%; the dialog closed once it had shown that.
        QCOMPARE(shown_.front(), QStringLiteral("0.0%"));
        QCOMPARE(shown_[shown_.size() - 2], QStringLiteral("100.0%"));
        for (int i = 1; i + 1 < shown_.size(); ++i)
            QVERIFY2(shown_[i].chopped(1).toDouble() > shown_[i - 1].chopped(1).toDouble(),
                     qPrintable(shown_.join(' ')));
        QVERIFY(toastLog.texts.isEmpty());

        // The pedal restarts in normal mode and the editor loads it.
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
        QVERIFY(qobject_cast<RvAppLayoutPage*>(page().currentPage()));
        QVERIFY(!openProgressDialog(window()));
        QCOMPARE(page().firmwareProgress()(), 0.0);
        setFileChooser(nullptr);
    }

    void handedOverFileWaitsForTheProbeAnswer() {
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
        const QString path = writeImage(dir_.filePath(QStringLiteral("handed.bin")), kImageSize);
        // A settings window's "fw_update": the main window switches the pedal to firmware mode.
        RvMultiWindowManager::instance()._handleMethodCallback(QStringLiteral("fw_update"), path,
                                                               1);
        QTRY_COMPARE(page().pendingFirmwarePath()(), std::optional<QString>(path));
        QVERIFY(reports_.isEmpty());

        // When the firmware page comes up, the button is hidden until the transfer has begun.
        std::optional<bool> buttonShownOnArrival;
        QObject arrivalWatch;  // the listener ends with this test
        page().statusController().status.listen(&arrivalWatch, [&](ConnectionStatus s) {
            if (s == ConnectionStatus::connected_Firmware) buttonShownOnArrival = buttonShown();
        });
        QTRY_VERIFY_WITH_TIMEOUT(buttonShownOnArrival.has_value(), 15000);
        QCOMPARE(*buttonShownOnArrival, false);
        QCOMPARE(page().pendingFirmwarePath()(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!reports_.isEmpty(), 5000);
        QVERIFY(!buttonShown());
        QVERIFY(updatingShown());

        QTRY_VERIFY_WITH_TIMEOUT(!reports_.isEmpty() && reports_.back().kind != 1, 10000);
        QCOMPARE(reports_.back().kind, 0);
        QCOMPARE(shown_.front(), QStringLiteral("0.0%"));
        QVERIFY(shown_.contains(QStringLiteral("100.0%")));
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
    }

    // Unplugged while the firmware file is being chosen, then a pedal in normal mode plugged
    // in: the system's file dialog closes with the firmware page, and a file chosen all the
    // same (the dialog left open, or a chooser that cannot close) is sent to no pedal.
    void unplugWhileChoosingTheFile_data() {
        QTest::addColumn<bool>("systemDialog");
        QTest::newRow("the system file dialog") << true;
        QTest::newRow("a chooser that answers after the replug") << false;
    }
    void unplugWhileChoosingTheFile() {
        QFETCH(bool, systemDialog);
        const QString path = writeImage(dir_.filePath(QStringLiteral("late.bin")), kImageSize);
        QVERIFY(pedal_->control({"firmware"}));
        waitForFirmwarePage();
        HeldChooser* held = nullptr;
        if (systemDialog)
            RvDialogFileChooser::install();
        else
            held = &HeldChooser::install();
        QTRY_VERIFY(buttonShown());
        QTest::mouseClick(button(), Qt::LeftButton);
        if (systemDialog)
            QTRY_VERIFY_WITH_TIMEOUT(openFileDialog(), 10000);
        else
            QVERIFY(held->done);

        QVERIFY(pedal_->control({"unplug"}));
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::notConnected, 10000);
        const bool closed = !systemDialog || QTest::qWaitFor([] { return !openFileDialog(); });
        pedal_->kill();
        QVERIFY(pedal_->start());
        QTRY_VERIFY_WITH_TIMEOUT(status() == ConnectionStatus::connected, 20000);
        QVERIFY(qobject_cast<RvAppLayoutPage*>(page().currentPage()));
        const nlohmann::json memory = pedal_->memory();
        QVERIFY(pedal_->control({"received"}));

        ToastLog toastLog;
        if (held) {
            held->done({path});
        } else if (QFileDialog* left = openFileDialog()) {
            // The user types the file's path and presses Return.
            auto* name = left->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        }
        // A request sent after the answer reaches the pedal after anything the answer sent.
        std::optional<bool> answered;
        RvModelPresetControl::sharedInstance().requestGlobalData([&](bool ok) { answered = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(answered.has_value(), 10000);
        std::string received;
        QVERIFY(pedal_->control({"received"}, &received));
        if (QFileDialog* left = openFileDialog()) left->reject();
        setFileChooser(nullptr);

        QVERIFY2(received.find("firmware-begin") == std::string::npos, received.c_str());
        QVERIFY(toastLog.texts.isEmpty());
        QVERIFY(reports_.isEmpty());
        QCOMPARE(status(), ConnectionStatus::connected);
        QVERIFY(device() && !device()->updateTickRunning());
        QVERIFY(pedal_->memory() == memory);
        QVERIFY(DialogHelper::openDialogs(window()).isEmpty());
        QVERIFY(closed);
    }
};

QTEST_MAIN(FirmwareTransferTest)
#include "firmware_transfer_test.moc"
