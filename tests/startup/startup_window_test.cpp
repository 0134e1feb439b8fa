// The main window in-process, with no pedal: the stored size after a burst of resizes, the
// first-run fixed size, and the orderly close.

#include "app/app_settings.h"
#include "app/my_app.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/device_connection/no_device_page.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList& printed() {
    static QStringList lines;
    return lines;
}

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    printed() << text;
}

int count(const QString& text) {
    return static_cast<int>(printed().count(text));
}

}  // namespace

class StartupWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        qInstallMessageHandler(keepMessage);
    }

    void firstRunBurstOfResizesStoresOnceAndCloseWaits() {
        MyApp app(QStringLiteral("en_US"));
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Velmora"));
        QVERIFY(qobject_cast<NoDevicePage*>(app.homePage().currentPage()));
        QVERIFY(app.homePage().isFirstRun());

        app.showWindow(QSize(1400, 740), true);
        QCOMPARE(app.window().size(), QSize(1400, 740));
        QCOMPARE(app.window().minimumSize(), app.window().maximumSize());

        // Settle the resize of showing the window first.
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("窗口大小发生变化，执行操作")), 1, 2000);
        app.window().setMinimumSize(1400, 740);
        app.window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        for (int i = 0; i < 10; ++i) app.window().resize(1410 + 10 * i, 750 + i);
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("窗口大小发生变化，执行操作")), 2, 2000);
        QCOMPARE(count(QStringLiteral("窗口大小发生变化,重复执行")), 9);
        QSettings settings;
        QCOMPARE(app_settings::readStartupSettings(settings).windowSize, QSize(1500, 759));

        app.window().close();
        QCOMPARE(count(QStringLiteral("应用退出")), 1);
        QVERIFY(app.window().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!app.window().isVisible(), 3000);
    }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
