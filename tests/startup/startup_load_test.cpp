// The main window in-process against a virtual pedal on a first run: the load dialog's progress
// step by step, then the tips picture over the main layout until its "OK".

#include "app/app_settings.h"
#include "app/my_app.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/common/linear_progress_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class StartupLoadTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    static QWidget* tips(MyApp& app) {
        return app.window().findChild<QWidget*>(QStringLiteral("firstRunTips"));
    }
    static bool fixedSize(MyApp& app) {
        return app.window().minimumSize() == app.window().maximumSize();
    }

private slots:
    void initTestCase() { usePrivateSettings(dir_.path()); }

    void firstRunLoadsStepByStepThenTipsUntilOk() {
        PedalProcess pedal;
        pedal.exportSocket();
        MyApp app(QStringLiteral("en_US"));
        DeviceConnectorPage& page = app.homePage();
        app.showWindow(QSize(1400, 740), true);

        // One log of what the user is shown, in order; each progress value also notes whether
        // the load dialog is open at that moment.
        QStringList log;
        auto loadDialogOpen = [&app] {
            const auto* dialog = app.window().findChild<LinearProgressDialog*>();
            return dialog && dialog->isOpen();
        };
        // Listening changes nothing of the page's values.
        const_cast<Observable<double>&>(page.loadProgress()).listen(&page, [&](double value) {
            log << QStringLiteral("%1%2").arg(value).arg(loadDialogOpen() ? "" : " closed");
        });
        const_cast<Observable<QString>&>(page.loadText()).listen(&page, [&](const QString& t) {
            if (!t.isEmpty()) log << t;
        });
        page.statusController().status.listen(&page, [&](ConnectionStatus s) {
            if (s == ConnectionStatus::connected)
                log << QStringLiteral("connected") + (loadDialogOpen() ? " under dialog" : "");
        });

        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("connected")), 20000);
        QCOMPARE(log, (QStringList{"0.2", "0.45", "0.5", "0.7", "0.8", "0.95", "1", "Load complete",
                                   "connected"}));

        // First run: the tips picture over the main layout, the window held at its size.
        QWidget* picture = tips(app);
        QVERIFY(picture && picture->isVisible());
        QCOMPARE(picture->size(), page.size());
        auto* tipsImage = picture->findChild<QLabel*>(QStringLiteral("tipsPicture"));
        QVERIFY(tipsImage && !tipsImage->pixmap().isNull());
        QVERIFY(fixedSize(app));
        auto* ok = picture->findChild<QPushButton*>(QStringLiteral("tipsOkButton"));
        QVERIFY(ok);
        QCOMPARE(ok->size(), QSize(80, 40));
        QCOMPARE(ok->geometry().left(), (page.width() + 40) / 2);
        QCOMPARE(page.height() - ok->geometry().bottom() - 1, 40);
        QSettings settings;
        QVERIFY(app_settings::readStartupSettings(settings).firstInstallation);

        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!tips(app));
        QVERIFY(!page.isFirstRun());
        QVERIFY(!fixedSize(app));
        QCOMPARE(app.window().minimumSize(), QSize(1400, 740));
        settings.sync();
        QVERIFY(!app_settings::readStartupSettings(settings).firstInstallation);

        // Confirmed once: a new connection shows the main layout without the picture.
        QVERIFY(pedal.control({"unplug"}));
        QTRY_COMPARE_WITH_TIMEOUT(page.statusController().status(), ConnectionStatus::notConnected,
                                  10000);
        log.clear();
        QVERIFY(pedal.control({"replug"}));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("connected")), 20000);
        QVERIFY(!tips(app));
    }
};

QTEST_MAIN(StartupLoadTest)
#include "startup_load_test.moc"
