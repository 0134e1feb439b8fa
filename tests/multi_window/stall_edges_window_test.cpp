// Settings windows at the edges of a stall of the pedal (the pedal process suspended with SIGSTOP,
// as Ctrl+Z in its terminal suspends it, and let go with SIGCONT), with the whole main window
// connected to the virtual pedal: a window whose process is still starting when the main window
// gives the pedal up ends with the open ones and never appears; a window closed while the pedal
// only stalls hands over what it sent before its process lets go of its link, and one closed
// beside a pedal that is given up ends with the verdict, nothing of it carried out.

#include "multi_window/stall_fixture.h"
#include "support/test_windows/test_windows_program.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using settings_window_test::registry;
using stall_fixture::Control;
using stall_fixture::control;
using stall_fixture::kLoadLine;
using stall_fixture::kQuietBeforeMs;
using stall_fixture::runningWindowProcesses;
using top_bar_test::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

const WindowKey kAllKinds[] = {WindowKey::globalSettings, WindowKey::globalEQ,
                               WindowKey::patchSettings, WindowKey::globalFW,
                               WindowKey::globalAbout};

}  // namespace

class StallEdgesWindowTest : public stall_fixture::StallWindowTest {
    Q_OBJECT

    QTemporaryDir scripts_;

    // Whether the main window's library still holds the pedal, as its next check will find.
    static bool libraryHolds() {
        RvDeviceManager& devices = RvDeviceManager::instance();
        RvDevice* device = devices.getCurrentDevice();
        return device && devices.checkDeviceConnecting(device);
    }
    static QSet<int> windowProcesses() {
        const QList<int> ids = registry().host().windowIds();
        return QSet<int>(ids.begin(), ids.end());
    }
    int stored(const Control& c) { return c.stored(app_.pedalState()); }

    // Opens the control's window, stops the pedal after a quiet spell, makes the change 0.3 s
    // into the stall and closes the window 0.5 s later, as its title bar's button does; the
    // window's id, or -1.
    int closeAfterAChange(const Control& c, int before) {
        const int id = openWindow(c.key);
        if (id < 0) return -1;
        received();
        QTest::qWait(kQuietBeforeMs);
        if (!stopPedal()) return -1;
        QTest::qWait(300);
        if (driver_.ask(id, c.method, QString::fromStdString(c.action(before).dump())) != "ok")
            return -1;
        QTest::qWait(500);
        post(id, "test.close");
        return id;
    }

    // A program for the windows that waits before it runs the windows' own: every window is
    // still starting for that long. Named so that the count of window processes finds it.
    QString slowWindowsProgram(int waitMs) {
        const QString path = scripts_.filePath(QStringLiteral("velmora-test-windows-slow"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write(QStringLiteral("#!/bin/sh\nsleep %1\nexec '%2' \"$@\"\n")
                         .arg(waitMs / 1000.0)
                         .arg(testWindowsProgram())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(scripts_.isValid());
        QVERIFY(app_.start());
        driver_.install();
    }
    void init() { QVERIFY(app_.waitForLayout(30000)); }
    void cleanup() {
        letPedalGo();
        registry().host().setProgram(testWindowsProgram());
        QVERIFY(app_.waitForLayout(30000));
        driver_.closeAll();
    }

    // The windows of every kind are asked for just before the main window gives the pedal up, so
    // that their processes are still starting at its verdict: the slow row's program takes 2.5 s
    // to start, the other row asks the moment the library has given the pedal up, a moment
    // before the main window acts on it. Every one of them ends with the verdict, none is shown
    // after the no-device page, and none is there once the editor has loaded again.
    void aWindowStillStartingAtTheVerdictNeverAppears_data() {
        QTest::addColumn<bool>("slow");
        QTest::newRow("asked 2.5 s into the stall, 2.5 s to start") << true;
        QTest::newRow("asked as the library gives the pedal up") << false;
    }
    void aWindowStillStartingAtTheVerdictNeverAppears() {
        QFETCH(bool, slow);
        if (slow) registry().host().setProgram(slowWindowsProgram(2500));
        received();
        QTest::qWait(kQuietBeforeMs);

        QVERIFY(stopPedal());
        if (slow) {
            while (stoppedFor_.elapsed() < 2500) QTest::qWait(10);
        } else {
            QVERIFY(waitUntil([&] { return !libraryHolds() || !mainConnected(); }, 6000));
            // The main window looks at its device once a second: now and then it acts within
            // the moment between the library's verdict and this look.
            if (!mainConnected()) QSKIP("the main window acted before the windows were asked for");
        }
        QVERIFY(mainConnected());
        const QSet<int> before = windowProcesses();
        for (const WindowKey kind : kAllKinds) QVERIFY(ask(kind));
        const QSet<int> asked = windowProcesses() - before;
        QCOMPARE(asked.size(), qsizetype(std::size(kAllKinds)));

        qint64 givenUp = -1;
        qint64 lastShown = -1;  // the last moment one of them was open
        qint64 lastRunning = -1;
        while (stoppedFor_.elapsed() < 9000) {
            const qint64 now = stoppedFor_.elapsed();
            if (givenUp < 0 && !mainConnected()) givenUp = now;
            for (const int id : asked) {
                if (registry().getAllSubWindowsIds().contains(id)) lastShown = now;
                if (windowProcesses().contains(id)) lastRunning = now;
            }
            if (now >= 3600) letPedalGo();
            QTest::qWait(10);
        }
        QVERIFY2(givenUp >= 2900 && givenUp < 5000, qPrintable(QString::number(givenUp)));
        // Ended with the verdict, in the same turn; its process gone within a moment.
        QVERIFY2(lastShown < givenUp + 100,
                 qPrintable(QStringLiteral("shown at %1 ms, the pedal given up at %2 ms")
                                .arg(lastShown)
                                .arg(givenUp)));
        QVERIFY2(lastRunning < givenUp + 1500,
                 qPrintable(QStringLiteral("running at %1 ms, the pedal given up at %2 ms")
                                .arg(lastRunning)
                                .arg(givenUp)));
        QVERIFY(app_.waitForLayout(30000));
        QTest::qWait(1000);
        QVERIFY(registry().getAllSubWindowsIds().isEmpty());
        QCOMPARE(runningWindowProcesses(), 0);
        QCOMPARE(linesStarting(received(), kLoadLine), 1);
    }

    // A change made during a stall shorter than the bound, its window closed before the pedal
    // runs again: the window leaves the screen at once, its process waits out of sight while
    // the main window keeps the pedal, and the change reaches the pedal once it runs.
    void aChangeOfAWindowClosedDuringAShortStallReachesThePedal_data() {
        stall_fixture::addControlRows();
    }
    void aChangeOfAWindowClosedDuringAShortStallReachesThePedal() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int before = c.loaded();
        const int after = c.changedTo(before);
        const int id = closeAfterAChange(c, before);
        QVERIFY(id > 0);
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }, 1000));
        bool waited = true;
        while (stoppedFor_.elapsed() < 2400) {
            waited = waited && mainConnected() && windowProcesses().contains(id);
            QTest::qWait(20);
        }
        letPedalGo();
        QVERIFY2(waited, "the window's process or the main window let the pedal go");

        QVERIFY(waitUntil([&] { return stored(c) == after; }, 5000));
        QVERIFY(waitUntil([&] { return !windowProcesses().contains(id); }, 3000));
        QVERIFY(mainConnected());
        QCOMPARE(linesStarting(received(), c.write), 1);
    }

    // A window closed during a stall past the bound: its process waits out of sight until the
    // main window gives the pedal up, and ends with that verdict; nothing of its change is
    // carried out once the pedal runs again, and the editor loads once.
    void aWindowClosedBesideAPedalThatIsGivenUpEndsWithTheVerdict() {
        const Control& c = control(1);  // Global EQ's switch
        const int before = c.loaded();
        const int id = closeAfterAChange(c, before);
        QVERIFY(id > 0);
        qint64 givenUp = -1;
        qint64 ended = -1;
        while (stoppedFor_.elapsed() < 6000) {
            const qint64 now = stoppedFor_.elapsed();
            if (givenUp < 0 && !mainConnected()) givenUp = now;
            if (ended < 0 && !windowProcesses().contains(id)) ended = now;
            QTest::qWait(10);
        }
        letPedalGo();
        QVERIFY2(givenUp >= 2900 && givenUp < 5000, qPrintable(QString::number(givenUp)));
        QVERIFY2(ended >= givenUp && ended < givenUp + 1500,
                 qPrintable(QStringLiteral("ended at %1 ms, the pedal given up at %2 ms")
                                .arg(ended)
                                .arg(givenUp)));
        QVERIFY(app_.waitForLayout(30000));
        QTest::qWait(2000);
        const QStringList lines = received();
        QCOMPARE(linesStarting(lines, kLoadLine), 1);
        QCOMPARE(linesStarting(lines, c.write), 0);
        const int now = stored(c);
        QVERIFY2(now == before || now == -999, qPrintable(QString::number(now)));
    }
};

QTEST_MAIN(StallEdgesWindowTest)
#include "stall_edges_window_test.moc"
