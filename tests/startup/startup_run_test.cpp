// The editor as the user starts it: build/velmora against a virtual pedal, with its settings
// in a private folder, watched through its debug lines.

#include "startup/editor_run.h"
#include "support/pedal_process.h"

#include <QStringList>
#include <QTest>

namespace {

const QString kStatus = QStringLiteral("ConnectionStatusController.status:");

// The load sequence after the probes: preset list, current preset (its index, then its
// data), modified flag, user IRs, global record, drum settings, equaliser.
const QStringList kLoadOrder{"10000001", "10000001", "10000000", "11000001",
                             "14000000", "11000000", "13000000", "16000000"};

// True when `expected` appears in `sent` in this order (other messages may come between).
bool inOrder(const QStringList& sent, const QStringList& expected) {
    int at = 0;
    for (const QString& address : sent)
        if (at < expected.size() && address == expected[at]) ++at;
    return at == expected.size();
}

// Four probes, then the load sequence, and no probe once loading has begun.
void verifyProbeThenLoad(const QStringList& sent) {
    QVERIFY2(sent.size() >= 4 + kLoadOrder.size(), qPrintable(sent.join(' ')));
    QCOMPARE(sent.mid(0, 4), QStringList(4, QStringLiteral("12000000")));
    QVERIFY2(!sent.mid(4).contains(QStringLiteral("12000000")), qPrintable(sent.join(' ')));
    QVERIFY2(inOrder(sent.mid(4), kLoadOrder), qPrintable(sent.join(' ')));
}

}  // namespace

class StartupRunTest : public QObject {
    Q_OBJECT
private slots:
    void connectsLoadsAndReloadsAfterReplug() {
        PedalProcess pedal;
        EditorRun editor(pedal);
        QVERIFY(editor.waitFor(kStatus + QStringLiteral("ConnectionStatus.connected"), 1, 20000));
        QCOMPARE(editor.occurrences(kStatus + QStringLiteral("ConnectionStatus.connecting")), 1);
        verifyProbeThenLoad(editor.sentAddresses());

        QVERIFY(pedal.control({"unplug"}));
        QVERIFY(editor.waitFor(kStatus + QStringLiteral("ConnectionStatus.notConnected")));
        const int afterUnplug = static_cast<int>(editor.lines().size());

        QVERIFY(pedal.control({"replug"}));
        QVERIFY(editor.waitFor(kStatus + QStringLiteral("ConnectionStatus.connected"), 2, 20000));
        verifyProbeThenLoad(editor.sentAddresses(afterUnplug));
    }

    void pedalInFirmwareModeGetsNoLoadSequence() {
        PedalProcess pedal;
        QVERIFY(pedal.control({"firmware"}));
        EditorRun editor(pedal);
        QVERIFY(editor.waitFor(kStatus + QStringLiteral("ConnectionStatus.connected_Firmware"), 1,
                               20000));
        // Give a wrongly started sequence the time of four probes to show itself.
        QTest::qWait(1000);
        const QStringList sent = editor.sentAddresses();
        QVERIFY2(!sent.isEmpty() && sent.first() == QStringLiteral("12000000"),
                 qPrintable(sent.join(' ')));
        QVERIFY2(!sent.contains(QStringLiteral("10000001")), qPrintable(sent.join(' ')));
        QCOMPARE(editor.occurrences(kStatus + QStringLiteral("ConnectionStatus.connected")), 0);
    }
};

QTEST_GUILESS_MAIN(StartupRunTest)
#include "startup_run_test.moc"
