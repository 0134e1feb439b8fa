// The connection page's handling of the library's firmware progress reports and of a firmware
// file handed over by a settings window, in-process with no pedal attached: what the progress
// dialog shows, when it closes, and what the user is told.

#include "app/my_app.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "firmware_main/firmware_fixture.h"
#include "pages/device_connection/device_connector_page.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace firmware_test;

// Registers the vector of reports as a metatype, so it can be a column of the data table and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(std::vector<RvMessageProcessEvent>)

class FirmwareProgressTest : public QObject {
    Q_OBJECT
private:
    // Holds the run's settings and the firmware images that the cases write; it is removed along
    // with the test object.
    QTemporaryDir dir_;
    // Built in initTestCase only after prepareRun and the socket variable are set, so the app
    // reads the temporary settings and scans a socket nothing listens on.
    std::unique_ptr<MyApp> app_;

    DeviceConnectorPage& page() { return app_->homePage(); }
    QWidget* window() { return &app_->window(); }

    // Delivers one event the way the device link does: fired, then handled before anything else.
    template <class E>
    static void deliver(E event) {
        GlobalEventBus::instance().fire(std::move(event));
        // Without the flush, the reads right after deliver would see the page as it was before the
        // event.
        GlobalEventBus::instance().flush();
    }

private slots:
    void initTestCase() {
        prepareRun(dir_.path());
        // No pedal listens there: the scan finds nothing.
        qputenv("VELMORA_PEDAL_SOCKET", (dir_.path() + QStringLiteral("/none.sock")).toUtf8());
        // The en_US locale keeps the toasts in the English wording that the fixture's constants
        // compare against.
        app_ = std::make_unique<MyApp>(QStringLiteral("en_US"));
        app_->showWindow(QSize(1400, 740), false);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    void cleanupTestCase() { app_.reset(); }

    // A disconnection ends whatever the previous case left.
    void init() {
        // The disconnection closes any dialog the last row left open, such as the one from the
        // new-try row, and resets the progress to 0.
        deliver(RvDeviceStateChangeEvent{ConnectionStatus::notConnected});
        QTRY_VERIFY(!openProgressDialog(window()));
        QCOMPARE(page().firmwareProgress()(), 0.0);
    }

    void progressReports_data() {
        // The rows treat a report's first number as its kind (1 running, 0 ended, 2 or −1 failed),
        // followed by the amount sent and the total.
        QTest::addColumn<std::vector<RvMessageProcessEvent>>("reports");
        // What the dialog shows after each report ("-" when no dialog is open).
        QTest::addColumn<QStringList>("shown");
        // The page's progress after each report; the first report of a run reads 0.01 while the
        // dialog shows 0.0%.
        QTest::addColumn<QList<double>>("progress");
        QTest::addColumn<bool>("openAtEnd");
        QTest::addColumn<QStringList>("toasts");

        using R = RvMessageProcessEvent;
        QTest::newRow("runs to the end") << std::vector<R>{{1, 0, 100}, {1, 50, 100}, {1, 100, 100}}
                                         << QStringList{"0.0%", "50.0%", "100.0%"}
                                         << QList<double>{0.01, 0.5, 1.0} << false << QStringList{};
        // A total of 0 gives no percentage, so no dialog opens and the progress stays 0.
        QTest::newRow("a total of 0 is no report") << std::vector<R>{{1, 5, 0}} << QStringList{"-"}
                                                   << QList<double>{0.0} << false << QStringList{};
        // 150 of 100 is clamped: the dialog shows 100.0% and the progress is 1.0.
        QTest::newRow("more than the whole is the whole")
            << std::vector<R>{{1, 0, 100}, {1, 150, 100}} << QStringList{"0.0%", "100.0%"}
            << QList<double>{0.01, 1.0} << false << QStringList{};
        // An end report after 100% closes the dialog without a toast and leaves the progress at
        // 1.0 until the next disconnection.
        QTest::newRow("the end after the whole went over keeps the progress")
            << std::vector<R>{{1, 0, 100}, {1, 100, 100}, {0, 100, 100}}
            << QStringList{"0.0%", "100.0%", "-"} << QList<double>{0.01, 1.0, 1.0} << false
            << QStringList{};
        QTest::newRow("a failure midway closes the dialog and tells")
            << std::vector<R>{{1, 0, 100}, {1, 50, 100}, {2, 50, 100}}
            << QStringList{"0.0%", "50.0%", "-"} << QList<double>{0.01, 0.5, 0.0} << false
            << QStringList{kFailed};
        // An end report at 50 of 100 counts as a failure: the progress goes back to 0 and the
        // failure toast is shown.
        QTest::newRow("an end before the whole went over is a failure")
            << std::vector<R>{{1, 0, 100}, {1, 50, 100}, {0, 50, 100}}
            << QStringList{"0.0%", "50.0%", "-"} << QList<double>{0.01, 0.5, 0.0} << false
            << QStringList{kFailed};
        QTest::newRow("a failure without progress tells")
            << std::vector<R>{{-1, 0, 0}} << QStringList{"-"} << QList<double>{0.0} << false
            << QStringList{kFailed};
        // Once the failure has reset it, a report of 0 of 100 opens a new dialog at 0.0%. That
        // dialog has not reached 100.0%, so it is still open at the end, and init closes it for
        // the next row.
        QTest::newRow("a new try after a failure at 100% starts at 0")
            << std::vector<R>{{1, 100, 100}, {2, 100, 100}, {1, 0, 100}}
            << QStringList{"100.0%", "-", "0.0%"} << QList<double>{1.0, 0.0, 0.01} << true
            << QStringList{kFailed};
    }

    void progressReports() {
        QFETCH(std::vector<RvMessageProcessEvent>, reports);
        QFETCH(QStringList, shown);
        QFETCH(QList<double>, progress);
        QFETCH(bool, openAtEnd);
        QFETCH(QStringList, toasts);

        // Created before the first report, so it records only this row's toasts.
        ToastLog toastLog;
        QStringList seen;
        QList<double> progressSeen;
        for (const RvMessageProcessEvent& report : reports) {
            deliver(report);
            LinearProgressDialog* dialog = openProgressDialog(window());
            // The dialog is looked up after each report, so a dialog that the report itself closed
            // is recorded as "-".
            seen << (dialog ? dialog->shownMessage() : QStringLiteral("-"));
            progressSeen << page().firmwareProgress()();
        }
        QCOMPARE(seen, shown);
        QCOMPARE(progressSeen, progress);
        // The dialog closes itself once it has shown 100.0%.
        QTRY_COMPARE(openProgressDialog(window()) != nullptr, openAtEnd);
        QCOMPARE(toastLog.texts, toasts);
    }

    void handedOverFileIsCheckedOnArrival_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QString>("toast");  // empty: kept for the transfer
        QTest::newRow("firmware file") << "fw.bin" << 4096 << true << QString();
        // The extension check is case-sensitive: fw.BIN is refused just like a name with no
        // extension.
        QTest::newRow("upper-case extension") << "fw.BIN" << 4096 << true << kWrongFile;
        QTest::newRow("no extension") << "bin" << 4096 << true << kWrongFile;
        QTest::newRow("another pedal's firmware") << "other.bin" << 4096 << false << kForeign;
        // At 22 bytes the file is too short for writeImage to place the mark, which needs 23, so
        // it counts as another pedal's firmware.
        QTest::newRow("shorter than the mark") << "short.bin" << 22 << true << kForeign;
    }

    void handedOverFileIsCheckedOnArrival() {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, mark);
        QFETCH(QString, toast);
        // An earlier choice waits; the new one replaces it, refused or not.
        deliver(RvJumpFirmwareEvent{writeImage(dir_.filePath("earlier.bin"), 4096)});
        QVERIFY(page().pendingFirmwarePath()().has_value());
        ToastLog toastLog;
        const QString path = writeImage(dir_.filePath(name), size, mark);
        deliver(RvJumpFirmwareEvent{path});
        if (toast.isEmpty()) {
            QCOMPARE(page().pendingFirmwarePath()(), std::optional<QString>(path));
            QVERIFY(toastLog.texts.isEmpty());
        } else {
            // A refused file clears the earlier pending path rather than leaving it in place.
            QCOMPARE(page().pendingFirmwarePath()(), std::nullopt);
            QCOMPARE(toastLog.texts, QStringList{toast});
        }
        // It stays across disconnections.
        deliver(RvDeviceStateChangeEvent{ConnectionStatus::notConnected});
        // Only an accepted path is still pending here, and the next case's init delivers the same
        // disconnection.
        QCOMPARE(page().pendingFirmwarePath()().has_value(), toast.isEmpty());
    }

    void missingHandedOverFileIsRefused() {
        deliver(RvJumpFirmwareEvent{writeImage(dir_.filePath("earlier.bin"), 4096)});
        ToastLog toastLog;
        // gone.bin was never written, so the path names no file; the earlier pending path is
        // dropped and the unreadable-file toast is shown.
        deliver(RvJumpFirmwareEvent{dir_.filePath(QStringLiteral("gone.bin"))});
        QCOMPARE(page().pendingFirmwarePath()(), std::nullopt);
        QCOMPARE(toastLog.texts,
                 QStringList{"The file could not be read. Please check the file and try again."});
    }
};

// Creates the QApplication that the widgets need and runs the private slots in order, calling init
// before each data row of every case.
QTEST_MAIN(FirmwareProgressTest)
#include "firmware_progress_test.moc"
