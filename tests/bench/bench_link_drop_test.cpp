// The benchmarks that run the editor in their own process, each run whole, with the link to its
// pedal dropped while it measures: once its debug console shows the measurement under way (or,
// for one too quick to catch, once its pedal, holding its answers, has received the measurement's
// first request), the benchmark's pedal is killed and another one started on its socket, so the
// editor connects anew and builds a new main layout. The benchmark ends by itself with status 1
// (as scripts/bench.sh reads it: it could not measure), says why on its console, and prints no
// figure of what it was measuring.

#include "support/pedal_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// The last lines of a console, for a failure message.
QByteArray tail(const QString& console) {
    return console.right(3000).toUtf8();
}

// The virtual pedal that serves `socket` (not a control run on it); -1 when none.
pid_t pedalServing(const QString& socket) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = file.readAll().split('\0');
        if (args.size() >= 3 && args[0].endsWith("velmora-pedal") && args[1] == "--socket" &&
            args[2] == socket.toUtf8())
            return pid;
    }
    return -1;
}

// `velmora-pedal control` on the pedal of `socket`; true when it did it.
bool control(const QString& socket, std::vector<std::string> words, std::string* output = nullptr) {
    std::vector<std::string> args{PedalProcess::program(), "control", "--socket",
                                  socket.toStdString()};
    args.insert(args.end(), words.begin(), words.end());
    std::string text;
    const bool done = PedalProcess::runProgram(std::move(args), text) == 0;
    if (output) *output = text;
    return done;
}

}  // namespace

class BenchLinkDropTest : public QObject {
    Q_OBJECT
private slots:
    void saysItCouldNotMeasureAndEnds_data() {
        QTest::addColumn<QString>("bench");
        QTest::addColumn<QString>("measuring");  // a console line of the measurement...
        QTest::addColumn<int>("times");          // ...printed this often: the link drops then
        QTest::addColumn<QString>("figure");     // the figure's line on the standard output
        // For a measurement too quick to catch under way: from then on the pedal holds its
        // answers, and the link drops once the pedal has received a request matching this.
        QTest::addColumn<QString>("dropOnRequest");
        // Every preset the pedal switches to is announced, once by the load too.
        QTest::newRow("model editor, preset change") << "model_editor_bench"
                                                     << "subAddr:10a0001" << 4 << "preset change"
                                                     << QString();
        // The burst's 200 echoes come within milliseconds: after the last of the 12 preset
        // changes the answers are held, and the link drops once the first of the burst's
        // changes of knob 1 (0x01050001 with parameter 1) has reached the pedal.
        QTest::newRow("model editor, burst of echoes")
            << "model_editor_bench"
            << "subAddr:10a0001" << 13 << "burst of" << "^18 10000001 01000501[0-9a-f]{8}01000000";
        QTest::newRow("effect chain, preset change")
            << "effect_chain_rebuild_bench"
            << "subAddr:10a0001" << 6 << "effect chain rebuilt" << QString();
        // The load and the first reset announce a preset each; then every click does.
        QTest::newRow("preset list, click on a row") << "preset_list_bench"
                                                     << "subAddr:10a0001" << 6 << "click to switch"
                                                     << QString();
    }

    void saysItCouldNotMeasureAndEnds() {
        QFETCH(QString, bench);
        QFETCH(QString, measuring);
        QFETCH(int, times);
        QFETCH(QString, figure);
        QFETCH(QString, dropOnRequest);

        // The benchmark's pedal makes its folder, and so its socket, in here.
        QTemporaryDir folder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(VELMORA_BUILD_DIR "/bench/") + bench);
        QVERIFY(run.waitForStarted());
        QString console;
        const auto read = [&] { console += QString::fromUtf8(run.readAllStandardError()); };
        const auto waitFor = [&](const QString& text, int count, int ms) {
            QDeadlineTimer deadline(ms);
            for (read(); console.count(text) < count; read()) {
                if (run.state() != QProcess::Running || deadline.hasExpired()) return false;
                run.waitForReadyRead(50);
            }
            return true;
        };
        QVERIFY2(waitFor(measuring, times, 240000), tail(console));

        const QStringList pedals =
            QDir(folder.path()).entryList({QStringLiteral("velmora-pedal-*")}, QDir::Dirs);
        QCOMPARE(pedals.size(), 1);
        const QString pedalFolder = folder.path() + '/' + pedals[0];
        const QString socket = pedalFolder + QStringLiteral("/pedal.sock");
        const pid_t pid = pedalServing(socket);
        QVERIFY(pid > 0);
        if (!dropOnRequest.isEmpty()) {
            QVERIFY(control(socket, {"delay", "600000"}));
            const QRegularExpression request(dropOnRequest, QRegularExpression::MultilineOption);
            QDeadlineTimer deadline(20000);
            std::string received;
            while (!QString::fromStdString(received).contains(request)) {
                QVERIFY2(!deadline.hasExpired() && control(socket, {"received"}, &received),
                         tail(console));
                QTest::qWait(20);
            }
        }
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QProcess again;  // the pedal plugged in again
        again.start(QString::fromStdString(PedalProcess::program()),
                    {QStringLiteral("--socket"), socket, QStringLiteral("--state"),
                     pedalFolder + QStringLiteral("/pedal.json")});
        QVERIFY2(waitFor(QStringLiteral("status:ConnectionStatus.notConnected"), 1, 20000),
                 tail(console));

        // It may have ended while the console was read (waitForFinished is false then).
        QVERIFY2(run.state() == QProcess::NotRunning || run.waitForFinished(120000), tail(console));
        read();
        again.kill();
        again.waitForFinished();
        const QString figures = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, tail(console));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(console.contains(bench + QStringLiteral(": could not measure")), tail(console));
        QVERIFY2(!figures.contains(figure), qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(BenchLinkDropTest)
#include "bench_link_drop_test.moc"
