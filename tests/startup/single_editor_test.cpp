// One main window per user: build/velmora started a second time in the same runtime folder
// brings the running editor's window to the front and ends, instead of editing the same pedal
// beside it; started while the running editor closes, it waits and becomes the editor. A lock
// left by a killed editor, or spoilt, does not stop the next start; settings-window runs take no
// lock.

#include "app/single_editor.h"
#include "startup/editor_run.h"
#include "startup/x_display.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

using namespace settings_window_test;

namespace {

const QString kConnected =
    QStringLiteral("ConnectionStatusController.status:ConnectionStatus.connected");
const QString kRaised =
    QStringLiteral("velmora: another start of the editor brought this window to the front");
const QStringList kHandedOver{QString::fromLatin1(SingleEditor::kHandedOverLine)};
// The main window's close has begun: the closing wait with the loading picture.
const QString kClosing = QStringLiteral("应用退出");

QString lockPath(const QTemporaryDir& runtime) {
    return runtime.path() + QStringLiteral("/velmora/editor.lock");
}

// The process the lock file names; 0 when it names none.
qint64 lockHolder(const QTemporaryDir& runtime) {
    qint64 pid = 0;
    QString host, program;
    return QLockFile(lockPath(runtime)).getLockInfo(&pid, &host, &program) ? pid : 0;
}

}  // namespace

class SingleEditorTest : public QObject {
    Q_OBJECT

    // A later start in `runtime` hands over: it ends at once with status 0 and the one line,
    // having printed nothing else (so it neither scanned nor connected).
    static void expectHandOver(const PedalProcess& pedal, const QString& runtime) {
        EditorRun second(pedal, runtime);
        QCOMPARE(second.exitStatus(), std::optional<int>(0));
        QCOMPARE(second.printed(), kHandedOver);
    }

private slots:
    // Tests that play the running editor give this program a runtime folder of their own.
    void cleanup() { qunsetenv("XDG_RUNTIME_DIR"); }

    void aSecondStartBringsTheRunningEditorForwardAndEnds() {
        QTemporaryDir runtime;
        PedalProcess pedal;
        EditorRun first(pedal, runtime.path());
        QVERIFY(first.waitFor(kConnected, 1, 20000));

        expectHandOver(pedal, runtime.path());
        if (QTest::currentTestFailed()) return;
        QVERIFY(first.waitFor(kRaised));
        QVERIFY(first.running());

        // An editor that has run for hours still holds its lock.
        QFile file(lockPath(runtime));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                 QFileDevice::FileModificationTime));
        file.close();
        expectHandOver(pedal, runtime.path());
        if (QTest::currentTestFailed()) return;
        QVERIFY(first.waitFor(kRaised, 2));
        QVERIFY(first.running());
        QCOMPARE(first.occurrences(kConnected), 1);
    }

    void aLockLeftByAKilledEditorDoesNotStopTheNextStart() {
        QTemporaryDir runtime;
        PedalProcess pedal;
        {
            EditorRun crashed(pedal, runtime.path());
            QVERIFY(crashed.waitFor(kConnected, 1, 20000));
            crashed.kill();
        }
        QVERIFY(QFileInfo::exists(lockPath(runtime)));
        QVERIFY(QFileInfo::exists(runtime.path() + QStringLiteral("/velmora/editor.sock")));

        EditorRun next(pedal, runtime.path());
        QVERIFY2(next.waitFor(kConnected, 1, 20000), qPrintable(next.printed().join('\n')));
        // It took the socket over too: the start after it reaches it.
        expectHandOver(pedal, runtime.path());
        if (QTest::currentTestFailed()) return;
        QVERIFY(next.waitFor(kRaised));
    }

    // The title bar's close button, then a start before the closing editor has gone: the start
    // must not hand over to a window that is going; it waits and shows a window of its own.
    void aStartDuringACloseEndsWithAnEditorShown_data() {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("as the close begins") << 0;
        QTest::newRow("half through the closing wait") << 500;
    }
    void aStartDuringACloseEndsWithAnEditorShown() {
        QFETCH(int, afterMs);
        const XDisplay x;
        QVERIFY2(!x.name().isEmpty(), "Xvfb (from scripts/setup.sh) did not start");
        QTemporaryDir runtime;
        PedalProcess pedal;
        EditorRun first(pedal, runtime.path(), x.name());
        QVERIFY(first.waitFor(kConnected, 1, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(x.windowsTitled(QStringLiteral("Velmora")).size(), size_t(1),
                                  10000);

        x.askToClose(x.windowsTitled(QStringLiteral("Velmora")).front());
        QVERIFY(first.waitFor(kClosing));
        QTest::qWait(afterMs);
        EditorRun second(pedal, runtime.path(), x.name());

        QVERIFY2(second.waitFor(kConnected, 1, 30000), qPrintable(second.printed().join('\n')));
        QCOMPARE(second.occurrences(kHandedOver.first()), 0);
        QCOMPARE(first.exitStatus(), std::optional<int>(0));
        QVERIFY(second.running());
        QTRY_COMPARE_WITH_TIMEOUT(x.windowsTitled(QStringLiteral("Velmora")).size(), size_t(1),
                                  10000);
    }

    // What the lock file holds when no editor runs: the next start takes it over at once (not
    // after the wait for an answer) and is the editor; a start after it hands over to it.
    void aLockThatNamesNoRunningEditorIsTakenOver_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("ofARunningProgram");
        QTest::newRow("empty, its writing cut short") << QByteArray() << false;
        QTest::newRow("bytes that are no lock's")
            << QByteArrayLiteral("\x00\xff\x7fPK\x03\x04") << false;
        QTest::newRow("no process") << QByteArray("0\nvelmora\n\n") << false;
        QTest::newRow("a process of another program") << QByteArray("%1\nvelmora\n\n") << true;
    }
    void aLockThatNamesNoRunningEditorIsTakenOver() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, ofARunningProgram);
        QProcess other;
        if (ofARunningProgram) {
            other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(other.waitForStarted());
            contents.replace("%1", QByteArray::number(other.processId()));
        }
        QTemporaryDir runtime;
        QVERIFY(QDir().mkdir(runtime.path() + QStringLiteral("/velmora"),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile lock(lockPath(runtime));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(contents);
        lock.close();

        PedalProcess pedal;
        QElapsedTimer clock;
        clock.start();
        EditorRun next(pedal, runtime.path());
        // Taken over before the wait for an answer would have ended: the lock names the start.
        QTRY_VERIFY_WITH_TIMEOUT(lockHolder(runtime) == next.processId(), 20000);
        QVERIFY2(clock.elapsed() < 8000, "the start waited for an answer first");
        QVERIFY2(next.waitFor(kConnected, 1, 20000), qPrintable(next.printed().join('\n')));
        expectHandOver(pedal, runtime.path());
        if (QTest::currentTestFailed()) return;
        QVERIFY(next.waitFor(kRaised));
        other.kill();
        other.waitForFinished();
    }

    // A folder where the lock file goes is not removed on a guess: the editor names it and runs
    // unguarded, as it does when the lock folder cannot be used.
    void aLockPlaceThatCannotBeTakenOverIsNamedAndTheEditorRuns() {
        QTemporaryDir runtime;
        QVERIFY(QDir().mkpath(lockPath(runtime)));
        PedalProcess pedal;
        EditorRun editor(pedal, runtime.path());
        QVERIFY2(editor.waitFor(kConnected, 1, 20000), qPrintable(editor.printed().join('\n')));
        QCOMPARE(editor.occurrences(
                     QStringLiteral("velmora: cannot make sure that only one editor runs: %1 is "
                                    "not a lock file; remove it")
                         .arg(lockPath(runtime))),
                 1);
        QVERIFY(QFileInfo(lockPath(runtime)).isDir());
    }

    // An editor that runs but does not answer (here stopped) keeps its lock: the next start
    // waits for the answer, names the process and ends without a second editor.
    void aRunningEditorThatDoesNotAnswerKeepsItsLock() {
        QTemporaryDir runtime;
        PedalProcess pedal;
        EditorRun first(pedal, runtime.path());
        QVERIFY(first.waitFor(kConnected, 1, 20000));
        const auto pid = static_cast<pid_t>(first.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        EditorRun second(pedal, runtime.path());
        const std::optional<int> status = second.exitStatus(30000);
        ::kill(pid, SIGCONT);
        QCOMPARE(status, std::optional<int>(1));
        QCOMPARE(second.occurrences(
                     QStringLiteral("velmora: another editor (process %1) is running but does not "
                                    "answer; bring its window forward yourself, or end it if it "
                                    "hangs, and start the editor again")
                         .arg(pid)),
                 1);
        QCOMPARE(second.occurrences(kConnected), 0);
    }

    // The running editor is this program; the second start is the real one.
    void aMinimisedWindowComesBackAsItWas_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("minimised")
            << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("minimised from maximised")
            << Qt::WindowStates(Qt::WindowMaximized | Qt::WindowMinimized)
            << Qt::WindowStates(Qt::WindowMaximized);
    }
    void aMinimisedWindowComesBackAsItWas() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, after);
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        SingleEditor single;
        QCOMPARE(single.claimOrHandOver(), std::nullopt);
        QMainWindow window;
        single.setWindow(&window);
        window.show();
        window.setWindowState(before);
        QVERIFY(window.isMinimized());

        QProcess second;
        second.start(QStringLiteral(VELMORA_BUILD_DIR "/velmora"), {});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardError()).trimmed(), kHandedOver.first());
        QCOMPARE(window.windowState() & ~Qt::WindowActive, after);
        QVERIFY(window.isVisible());
        QTRY_VERIFY(window.isActiveWindow());
    }

    // A settings window is a run of the same program beside the editor: it neither holds the
    // lock nor hands over to the editor that does.
    void settingsWindowRunsTakeNoLock() {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        SettingsWindowDriver driver;
        driver.install();
        QVERIFY(driver.show(WindowKey::globalAbout) > 0);

        PedalProcess pedal;
        EditorRun editor(pedal, runtime.path());
        QVERIFY(editor.waitFor(kConnected, 1, 20000));

        QVERIFY(driver.show(WindowKey::globalFW) > 0);
        QTest::qWait(500);
        QCOMPARE(registry().getAllSubWindowsIds().size(), 2);
        QCOMPARE(editor.occurrences(kRaised), 0);
        driver.closeAll();
    }
};

QTEST_MAIN(SingleEditorTest)
#include "single_editor_test.moc"
