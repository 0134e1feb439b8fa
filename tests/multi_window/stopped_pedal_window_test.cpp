// Settings windows beside a pedal that stops answering, as a busy or hung pedal does (the pedal
// process suspended, as Ctrl+Z in its terminal suspends it): the whole main window, connected
// to the virtual pedal and loaded, opens each settings window as the user does, and one control
// of the window is changed while the pedal is stopped. The window never waits on the pedal and
// never shows a value that it did not send: a change reaches the pedal once it runs again, or
// the control goes back to the pedal's value and the user is told. A pedal stopped for long is
// taken for gone: its settings windows close as at an unplug, nothing of the change lands when
// it runs again, and the main window connects and loads once.

#include "multi_window/stall_fixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <thread>

using settings_window_test::registry;
using stall_fixture::addControlRows;
using stall_fixture::Control;
using stall_fixture::control;
using stall_fixture::kLoadLine;
using stall_fixture::kQuietBeforeMs;
using stall_fixture::runningWindowProcesses;
using top_bar_test::waitUntil;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// Longer than the window may take for a click or a query: the old library held the window
// thread for 2 s on the first change beside a stopped pedal.
constexpr qint64 kAtOnceMs = 500;

// Each control with stalls of the given lengths, in milliseconds.
void addStallRows(std::initializer_list<int> lengths) {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("stallMs");
    const char* names[] = {"Global Settings", "Global EQ", "Preset Settings"};
    for (int which = 0; which < 3; ++which)
        for (const int ms : lengths)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 ms").arg(names[which]).arg(ms)))
                << which << ms;
}

}  // namespace

class StoppedPedalWindowTest : public stall_fixture::StallWindowTest {
    Q_OBJECT

    // The user's change; what went wrong, or nothing when the window took it at once.
    QString changeAtOnce(int id, const Control& c, int before) {
        QElapsedTimer took;
        took.start();
        const QString done =
            driver_.ask(id, c.method, QString::fromStdString(c.action(before).dump()))
                .value_or("no answer");
        if (done != QLatin1String("ok")) return done;
        if (took.elapsed() >= kAtOnceMs)
            return QStringLiteral("the change took %1 ms").arg(took.elapsed());
        return {};
    }
    // Waits until the pedal has been stopped for `ms`, then lets it go; whether the main window
    // kept the pedal and the window stayed open throughout.
    bool keptThroughStall(int id, qint64 ms) {
        bool kept = true;
        while (stoppedFor_.elapsed() < ms) {
            kept = kept && mainConnected() && registry().getAllSubWindowsIds().contains(id);
            QTest::qWait(20);
        }
        letPedalGo();
        return kept;
    }
    // What the control shows; a note when the window did not answer or does not show it.
    QString shownIn(const Control& c, const Json& answer) {
        if (answer.is_discarded() || answer.is_null()) return QStringLiteral("<no answer>");
        return c.shown(answer).value_or(QStringLiteral("<not shown>"));
    }
    QString shown(int id, const Control& c) {
        return shownIn(c, driver_.askJson(id, c.shownMethod));
    }
    int stored(const Control& c) { return c.stored(app_.pedalState()); }
    bool pedalHolds(const Control& c, int value) {
        return waitUntil([&] { return stored(c) == value; }, 5000);
    }

    // The first `count` answers of the window to `method` after the call at `from`, in order;
    // fewer when they did not come.
    QList<Json> answers(int id, const QString& method, qsizetype from, int count) {
        QList<Json> found;
        waitUntil([&] {
            found.clear();
            for (qsizetype i = from; i < driver_.calls.size(); ++i)
                if (driver_.calls[i].from == id && driver_.calls[i].method == method)
                    found << Json::parse(driver_.calls[i].argument.toStdString(), nullptr, false);
            return found.size() >= count;
        });
        return found.mid(0, count);
    }

    // After a pedal taken for gone has run again: the settings window was closed, the main
    // window connected and loaded once, and the change never reached the pedal.
    void checkNothingLanded(int id, const Control& c, int before) {
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }, 15000));
        QVERIFY(app_.waitForLayout(30000));
        // Time for a second load or a late write to show.
        QTest::qWait(2000);
        const QStringList lines = received();
        QCOMPARE(linesStarting(lines, kLoadLine), 1);
        QCOMPARE(linesStarting(lines, c.write), 0);
        // A pedal that stored nothing since it started has no state file yet.
        const int now = stored(c);
        QVERIFY2(now == before || now == -999, qPrintable(QString::number(now)));
        QCOMPARE(c.loaded(), before);
    }

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        driver_.install();
    }
    void init() { QVERIFY(app_.waitForLayout(30000)); }
    void cleanup() {
        letPedalGo();
        QVERIFY(app_.waitForLayout(30000));
        driver_.closeAll();
    }

    // A stall shorter than the bound of a gone pedal, after a quiet spell: the main window and
    // the settings window both keep the pedal, and the change made during the stall reaches it.
    void aChangeWhileThePedalIsStoppedReachesItWhenItRuns_data() { addStallRows({1500, 2400}); }
    void aChangeWhileThePedalIsStoppedReachesItWhenItRuns() {
        QFETCH(int, which);
        QFETCH(int, stallMs);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        const int after = c.changedTo(before);
        QTest::qWait(kQuietBeforeMs);

        QVERIFY(stopPedal());
        QCOMPARE(changeAtOnce(id, c, before), QString());
        // The window goes on answering, and shows the change it sent.
        QElapsedTimer took;
        took.start();
        QCOMPARE(shown(id, c), c.shownFor(after));
        QVERIFY2(took.elapsed() < kAtOnceMs, qPrintable(QString::number(took.elapsed())));
        QVERIFY(keptThroughStall(id, stallMs));

        QVERIFY(pedalHolds(c, after));
        QVERIFY(waitUntil([&] { return shown(id, c) == c.shownFor(after); }));
        QVERIFY(mainConnected());
        QVERIFY(registry().getAllSubWindowsIds().contains(id));
        QCOMPARE(driver_.state(id)["toasts"], Json::array());
        // And the window goes on working: the next change goes straight to the pedal.
        QCOMPARE(changeAtOnce(id, c, after), QString());
        QVERIFY(pedalHolds(c, c.changedTo(after)));
    }

    // Band 1's point of the equaliser dragged across a stall shorter than the bound: the main
    // window and the window keep the pedal throughout, and the pedal ends up holding the point
    // where the user let go of it.
    void aPointDraggedAcrossAStallReachesThePedal_data() {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("1500 ms") << 1500;
        QTest::newRow("2400 ms") << 2400;
    }
    void aPointDraggedAcrossAStallReachesThePedal() {
        QFETCH(int, stallMs);
        const int id = openWindow(WindowKey::globalEQ);
        QVERIFY(id > 0);
        // Band 1's frequency and gain, as the pedal numbers its equaliser's values.
        const auto band1 = [](const Json& values) {
            return values.is_array() && values.size() > 10
                       ? std::pair(values[8].get<double>(), values[10].get<double>())
                       : std::pair(-1.0, -1.0);
        };
        const auto pedalBand1 = [&] { return band1(app_.pedalState()["equaliser"]["values"]); };
        const auto before = pedalBand1();
        const qsizetype from = driver_.calls.size();
        QTest::qWait(kQuietBeforeMs);

        post(id, "test.drag",
             Json{{"path", "eqPoint1"}, {"dx", 80}, {"dy", -50}, {"ms", stallMs + 800}});
        QTest::qWait(400);
        QVERIFY(stopPedal());
        QVERIFY(keptThroughStall(id, stallMs));
        const QList<Json> dragged = answers(id, "test.drag", from, 1);
        QCOMPARE(dragged.size(), 1);

        // The window's record is what it shows; the pedal comes to hold the same.
        std::pair<double, double> shownBand1;
        QVERIFY(waitUntil([&] {
            const Json eq = driver_.state(id)["eq"];
            if (!eq.contains("globalEQBand1Freq") || !eq.contains("globalEQBand1Gain"))
                return false;
            shownBand1 = {eq["globalEQBand1Freq"].get<double>(),
                          eq["globalEQBand1Gain"].get<double>()};
            const auto held = pedalBand1();
            return float(held.first) == float(shownBand1.first) &&
                   float(held.second) == float(shownBand1.second);
        }));
        QVERIFY(shownBand1 != before);
        QVERIFY(mainConnected());
        QVERIFY(registry().getAllSubWindowsIds().contains(id));
        QCOMPARE(driver_.state(id)["toasts"], Json::array());
    }

    // A stall longer than the bound: the main window gives the pedal up while it is still
    // stopped, soon after the bound, and closes the window, as at an unplug.
    void aPedalStoppedForLongClosesTheWindowAndNothingLands_data() { addStallRows({3500, 5000}); }
    void aPedalStoppedForLongClosesTheWindowAndNothingLands() {
        QFETCH(int, which);
        QFETCH(int, stallMs);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        received();  // forget what came before
        QTest::qWait(kQuietBeforeMs);

        QVERIFY(stopPedal());
        QCOMPARE(changeAtOnce(id, c, before), QString());
        // The main window shows the verdict at its next check of the device, once a second: so
        // it may come after a pedal stalled for a little over the bound runs again.
        qint64 givenUp = -1;
        while (stoppedFor_.elapsed() < stallMs) {
            if (givenUp < 0 && !mainConnected()) givenUp = stoppedFor_.elapsed();
            QTest::qWait(10);
        }
        letPedalGo();
        if (givenUp < 0 && waitUntil([&] { return !mainConnected(); }, 3000))
            givenUp = stoppedFor_.elapsed();
        QVERIFY2(givenUp >= 2900 && givenUp < 5000, qPrintable(QString::number(givenUp)));
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));
        checkNothingLanded(id, c, before);
    }

    // Every kind of settings window open at once beside a stall past the bound: the pedal looks
    // gone in all of them at once. The main window shows its no-device page and every window
    // closes within a moment of it, and all of them stayed as they were before.
    void aPedalGoneLooksGoneInEveryWindowAtOnce() {
        const WindowKey kinds[] = {WindowKey::globalSettings, WindowKey::globalEQ,
                                   WindowKey::patchSettings, WindowKey::globalFW,
                                   WindowKey::globalAbout};
        QList<int> ids;
        for (const WindowKey kind : kinds) {
            ids << openWindow(kind);
            QVERIFY(ids.back() > 0);
        }
        QTest::qWait(kQuietBeforeMs);

        QVERIFY(stopPedal());
        qint64 givenUp = -1;
        QMap<int, qint64> closedAt;
        while (stoppedFor_.elapsed() < 3500 || givenUp < 0 || closedAt.size() < ids.size()) {
            if (stoppedFor_.elapsed() > 8000) break;
            if (givenUp < 0 && !mainConnected()) givenUp = stoppedFor_.elapsed();
            for (const int id : ids)
                if (!closedAt.contains(id) && !registry().getAllSubWindowsIds().contains(id))
                    closedAt[id] = stoppedFor_.elapsed();
            if (stoppedFor_.elapsed() >= 3500) letPedalGo();
            QTest::qWait(10);
        }
        letPedalGo();
        QVERIFY2(givenUp >= 2900 && givenUp < 5000, qPrintable(QString::number(givenUp)));
        QCOMPARE(closedAt.size(), ids.size());
        for (const int id : ids) {
            // None before the bound, and all within a moment of the main window's page: a window
            // whose link the pedal ended once it ran again may close a little before the main
            // window's next look at its device shows the verdict both follow.
            QVERIFY2(closedAt[id] >= 2900 && std::abs(closedAt[id] - givenUp) < 1000,
                     qPrintable(QStringLiteral("window %1 closed at %2 ms, the pedal given up at "
                                               "%3 ms")
                                    .arg(id)
                                    .arg(closedAt[id])
                                    .arg(givenUp)));
        }
        QVERIFY(app_.waitForLayout(30000));
    }

    // One verdict: a settings window never gives the pedal up by itself. Here the main window is
    // held back (its event loop does not run) through a stall past the bound, so that the window
    // would be alone with the pedal if it judged it: its link holds, the change waits, nothing
    // is refused or told. Once the main window runs it finds the pedal given up by its own
    // session and closes the window; nothing of the change lands.
    void onlyTheMainWindowGivesThePedalUp_data() { addControlRows(); }
    void onlyTheMainWindowGivesThePedalUp() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        received();
        const qsizetype from = driver_.calls.size();

        QVERIFY(stopPedal());
        post(id, c.method, c.action(before));
        std::this_thread::sleep_for(5s);
        post(id, c.shownMethod);
        post(id, "test.state");
        const QList<Json> shownAnswers = answers(id, c.shownMethod, from, 1);
        const QList<Json> states = answers(id, "test.state", from, 1);
        QCOMPARE(shownAnswers.size(), 1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(shownIn(c, shownAnswers[0]), c.shownFor(c.changedTo(before)));
        QCOMPARE(states[0]["toasts"], Json::array());
        QVERIFY(states[0]["device"] != "");
        QVERIFY(waitUntil([&] { return !mainConnected(); }));
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));

        letPedalGo();
        checkNothingLanded(id, c, before);
    }

    // A link that the pedal ended (here it was unplugged while the main window was held back)
    // closes its window at once, without waiting for the main window.
    void aWindowWhoseLinkEndedCloses_data() { addControlRows(); }
    void aWindowWhoseLinkEndedCloses() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        QCOMPARE(runningWindowProcesses(), 1);
        QVERIFY(app_.pedal().control({"unplug"}));
        // The window checks its link every second; the main window's loop does not run.
        bool closedAlone = false;
        QElapsedTimer held;
        held.start();
        while (!held.hasExpired(6000) && !closedAlone) {
            std::this_thread::sleep_for(20ms);
            closedAlone = runningWindowProcesses() == 0;
        }
        QVERIFY(app_.pedal().control({"replug"}));
        QVERIFY(closedAlone);
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));
    }
};

QTEST_MAIN(StoppedPedalWindowTest)
#include "stopped_pedal_window_test.moc"
