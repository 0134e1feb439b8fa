// The editor beside a pedal that answers late or not at all: the pedal process suspended with
// SIGSTOP (as Ctrl+Z in its terminal does, or a hung pedal) and let go with SIGCONT. The editor
// runs as the user starts it, on a private X server where its window's answers are timed.

#include "startup/editor_run.h"
#include "startup/x_display.h"
#include "support/pedal_process.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <signal.h>

namespace {

const QString kStatus = QStringLiteral("ConnectionStatusController.status:");
const QString kConnected = kStatus + QStringLiteral("ConnectionStatus.connected");
const QString kConnecting = kStatus + QStringLiteral("ConnectionStatus.connecting");
const QString kNotConnected = kStatus + QStringLiteral("ConnectionStatus.notConnected");
// The first and the last request of the load sequence.
const QString kPresetList = QStringLiteral("10000001");
const QString kEqualiser = QStringLiteral("16000000");

// A window's event loop that answers within this is not held by anything: far below the half
// second that one scan of a stopped pedal used to take, with room for a loaded machine.
constexpr int kAnswerMs = 300;

// Lets a suspended pedal go at the end of a test, whatever happened.
struct Suspension {
    explicit Suspension(const PedalProcess& pedal) : pid(pedal.pid()) { ::kill(pid, SIGSTOP); }
    ~Suspension() { resume(); }
    void resume() {
        if (pid > 0) ::kill(pid, SIGCONT);
        pid = -1;
    }
    pid_t pid;
};

// The longest answer of the window to pings every 100 ms for `ms`; -1 when one never came.
int longestAnswer(const XDisplay& x, unsigned long window, int ms) {
    int longest = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        const int answer = x.ping(window, 3000);
        if (answer < 0) return -1;
        longest = std::max(longest, answer);
        QTest::qWait(100);
    }
    return longest;
}

}  // namespace

class SilentPedalEditorTest : public QObject {
    Q_OBJECT
private slots:
    void anEditorStartedBesideAStoppedPedalAnswersAndClosesOnRequest() {
        XDisplay x;
        QVERIFY(!x.name().isEmpty());
        PedalProcess pedal;
        Suspension stopped(pedal);
        EditorRun editor(pedal, QString(), x.name());
        QTRY_VERIFY_WITH_TIMEOUT(!x.windowsTitled(QStringLiteral("Velmora")).empty(), 20000);
        const unsigned long window = x.windowsTitled(QStringLiteral("Velmora")).front();

        // Scans go on every second while the pedal is stopped, more of them than its queue of
        // waiting connections holds; the window answers at once throughout.
        const int longest = longestAnswer(x, window, 20000);
        QVERIFY2(longest >= 0 && longest < kAnswerMs, qPrintable(QString::number(longest)));
        QCOMPARE(editor.occurrences(kConnecting), 0);
        x.askToClose(window);
        QCOMPARE(editor.exitStatus(10000), std::optional<int>(0));
    }

    void anEditorStartedBesideAStoppedPedalConnectsAndLoadsOnceItRuns() {
        PedalProcess pedal;
        Suspension stopped(pedal);
        EditorRun editor(pedal);
        QVERIFY(editor.waitFor(QStringLiteral("does not answer"), 1, 20000));
        QTest::qWait(2000);
        QCOMPARE(editor.occurrences(kConnecting), 0);

        stopped.resume();
        QVERIFY2(editor.waitFor(kConnected, 1, 20000), qPrintable(editor.printed().join('\n')));
        QTest::qWait(2000);  // a second connection or load would show by now
        QCOMPARE(editor.occurrences(kConnecting), 1);
        QCOMPARE(editor.sentAddresses().count(kEqualiser), 1);
    }

    void aPedalThatStopsAnsweringIsTakenForGoneAndLoadedOnceWhenItRuns() {
        PedalProcess pedal;
        EditorRun editor(pedal);
        QVERIFY(editor.waitFor(kConnected, 1, 20000));
        Suspension stopped(pedal);
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(editor.waitFor(kNotConnected, 1, 8000), qPrintable(editor.printed().join('\n')));
        // Not before the pedal has been silent for the bound, and soon after it.
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        const int afterGone = static_cast<int>(editor.lines().size());
        QTest::qWait(2000);
        QCOMPARE(editor.occurrences(kConnecting), 1);  // no connection to the stopped pedal

        stopped.resume();
        QVERIFY(editor.waitFor(kConnected, 2, 20000));
        QTest::qWait(2000);
        QCOMPARE(editor.occurrences(kConnecting), 2);
        const QStringList reload = editor.sentAddresses(afterGone);
        QCOMPARE(reload.count(kEqualiser), 1);
        QVERIFY2(reload.indexOf(kPresetList) >= 0, qPrintable(reload.join(' ')));
    }

    void aPedalThatAnswersSlowlyStaysConnected() {
        PedalProcess pedal;
        EditorRun editor(pedal);
        QVERIFY(editor.waitFor(kConnected, 1, 20000));
        // Every answer takes five seconds, longer than the silence bound; the pedal is there.
        QVERIFY(pedal.control({"delay", "5000"}));
        QVERIFY(pedal.control({"footswitch", "7"}));  // the editor asks for the new preset
        QTest::qWait(7000);
        QCOMPARE(editor.occurrences(kNotConnected), 0);
        QVERIFY(pedal.control({"delay", "0"}));
    }
};

QTEST_GUILESS_MAIN(SilentPedalEditorTest)
#include "silent_pedal_editor_test.moc"
