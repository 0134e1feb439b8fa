// The editor as the user starts it: build/velmora against a virtual pedal, with its settings
// in a private folder, watched through its debug lines.

#include "support/pedal_process.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSent = QStringLiteral("-上位机发送的请求命令地址：");
const QString kStatus = QStringLiteral("ConnectionStatusController.status:");

// One running editor and everything it printed.
class EditorRun {
public:
    explicit EditorRun(const PedalProcess& pedal) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMORA_PEDAL_SOCKET"),
                   QString::fromStdString(pedal.socketPath()));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        process_.setProcessEnvironment(env);
        process_.setProgram(QStringLiteral(VELMORA_BUILD_DIR "/velmora"));
        process_.start();
    }
    ~EditorRun() {
        process_.kill();
        process_.waitForFinished(3000);
    }

    // Every line printed so far.
    QStringList lines() {
        process_.waitForReadyRead(0);
        buffer_ += QString::fromUtf8(process_.readAllStandardError());
        return buffer_.split(QLatin1Char('\n'));
    }
    // Waits up to `ms` until a line ending in `text` has been printed at least `count` times.
    bool waitFor(const QString& text, int count = 1, int ms = 15000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (occurrences(text) >= count) return true;
            process_.waitForReadyRead(50);
        }
        return occurrences(text) >= count;
    }
    int occurrences(const QString& text) {
        const QStringList all = lines();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const QString& l) { return l.trimmed().endsWith(text); }));
    }
    // The addresses of the messages sent, in order, from line `from` on.
    QStringList sentAddresses(int from = 0) {
        QStringList result;
        const QStringList all = lines();
        for (int i = from; i < all.size(); ++i) {
            const int at = all[i].indexOf(kSent);
            if (at >= 0) result << all[i].mid(at + kSent.size()).trimmed();
        }
        return result;
    }
    QString configFile() const {
        return home_.path() + QStringLiteral("/config/Velmora/Velmora.conf");
    }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString buffer_;
};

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
