// The main window closed (the editor quit) while a settings window has just sent a change and
// the pedal is stalled (its process suspended with SIGSTOP, let go with SIGCONT after
// VELMORA_QUIT_STALL_MS). A stall shorter than the bound loses nothing: the main window stays,
// showing that it is closing, until the window's process has handed its change over to the pedal
// that runs again, and closes after it. A stall past the bound ends the window with the main
// window's verdict, carries out nothing of it, and the main window closes within a few seconds. The
// main window closes once per run, so each stall is a program of its own.

#include "multi_window/stall_fixture.h"
#include "support/settings_window_driver.h"
#include "top_bar/connected_app.h"

#include <QElapsedTimer>
#include <QtTest>

#include <csignal>

using settings_window_test::registry;
using stall_fixture::Control;
using stall_fixture::control;
using top_bar_test::ConnectedApp;
using top_bar_test::waitUntil;
using Json = nlohmann::ordered_json;

class QuitBesideStallTest : public QObject {
    Q_OBJECT

    ConnectedApp app_;
    settings_window_test::SettingsWindowDriver driver_;

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        driver_.install();
    }

    void theWindowsChangeIsHandedOverOrDroppedWithTheVerdict() {
        constexpr int stallMs = VELMORA_QUIT_STALL_MS;
        constexpr bool gone = stallMs > 3000;
        const Control& c = control(1);  // Global EQ's switch
        int id = 0;
        registry().showWindow(c.key, RvMultiWindowManager::pageData(c.key),
                              [&id](int shown) { id = shown; });
        QVERIFY(waitUntil([&] { return id != 0; }, 15000));
        QVERIFY(id > 0);
        QVERIFY(driver_.waitForCall(id, "sendDeviceObject"));
        const int before = c.loaded();
        const int after = c.changedTo(before);
        QTest::qWait(900);

        const pid_t pedal = app_.pedal().pid();
        QVERIFY(::kill(pedal, SIGSTOP) == 0);
        QElapsedTimer stopped;
        stopped.start();
        QTest::qWait(300);
        QCOMPARE(driver_.ask(id, c.method, QString::fromStdString(c.action(before).dump())),
                 QString("ok"));
        QTest::qWait(200);
        QWidget& window = app_.app().window();
        window.close();  // as the title bar's close button does

        qint64 windowEnded = -1;
        qint64 mainClosed = -1;
        while (stopped.elapsed() < 15000 && (windowEnded < 0 || mainClosed < 0)) {
            const qint64 now = stopped.elapsed();
            if (windowEnded < 0 && registry().host().windowIds().isEmpty()) windowEnded = now;
            if (mainClosed < 0 && !window.isVisible()) mainClosed = now;
            if (now >= stallMs) ::kill(pedal, SIGCONT);
            QTest::qWait(10);
        }
        ::kill(pedal, SIGCONT);
        QVERIFY2(windowEnded >= 0 && mainClosed >= windowEnded,
                 qPrintable(QStringLiteral("the window ended at %1 ms, the main window closed at "
                                           "%2 ms")
                                .arg(windowEnded)
                                .arg(mainClosed)));
        if (gone) {
            // Ended with the verdict, which comes a little after the bound.
            QVERIFY2(windowEnded >= 2900 && windowEnded < 5500,
                     qPrintable(QString::number(windowEnded)));
            QVERIFY2(mainClosed < 6000, qPrintable(QString::number(mainClosed)));
            QTest::qWait(1500);
            QVERIFY(c.stored(app_.pedalState()) != after);
        } else {
            // Waited out of sight for the pedal, and ended soon after it ran.
            QVERIFY2(windowEnded >= stallMs && windowEnded < stallMs + 2000,
                     qPrintable(QString::number(windowEnded)));
            QVERIFY(waitUntil([&] { return c.stored(app_.pedalState()) == after; }, 5000));
        }
    }
};

QTEST_MAIN(QuitBesideStallTest)
#include "quit_beside_stall_test.moc"
