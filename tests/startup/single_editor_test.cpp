// One main window per user: build/velmora started a second time in the same runtime folder
// brings the running editor's window to the front and ends, instead of editing the same pedal
// beside it. A lock left by a killed editor does not stop the next start; settings-window runs
// take no lock.

#include "app/single_editor.h"
#include "startup/editor_run.h"
#include "support/pedal_process.h"
#include "support/settings_window_driver.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace settings_window_test;

namespace {

const QString kConnected =
    QStringLiteral("ConnectionStatusController.status:ConnectionStatus.connected");
const QString kRaised =
    QStringLiteral("velmora: another start of the editor brought this window to the front");
const QStringList kHandedOver{QString::fromLatin1(SingleEditor::kHandedOverLine)};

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
        const QString lock = runtime.path() + QStringLiteral("/velmora/editor.lock");
        QFile file(lock);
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
        QVERIFY(QFileInfo::exists(runtime.path() + QStringLiteral("/velmora/editor.lock")));
        QVERIFY(QFileInfo::exists(runtime.path() + QStringLiteral("/velmora/editor.sock")));

        EditorRun next(pedal, runtime.path());
        QVERIFY2(next.waitFor(kConnected, 1, 20000), qPrintable(next.printed().join('\n')));
        // It took the socket over too: the start after it reaches it.
        expectHandOver(pedal, runtime.path());
        if (QTest::currentTestFailed()) return;
        QVERIFY(next.waitFor(kRaised));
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
