// Every benchmark that talks to a pedal, each run whole, with the link to its pedal dropped while
// it measures: once its debug console shows the measurement under way (or, for one too quick to
// catch, once its pedal, holding its answers, has received the measurement's first request), the
// benchmark's pedal is killed and another one started on its socket, so the editor connects anew
// (and builds a new main layout where it has one). The benchmark ends by itself with status 1 (as
// scripts/bench.sh reads it: it could not measure), says why on its console, and prints no figure
// of what it was measuring.
//
// The benchmark is stopped (SIGSTOP) from the moment its console shows the measurement until the
// new pedal listens and the editor's 1 s check of the link is due, then continued: the drop lands
// within the measurement however short it is and however slowly a loaded machine runs the test.
//
// One test function a group of benchmarks, each group a CTest entry of its own, so that the
// groups run side by side.

#include "support/pedal_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

namespace {

// The console line of every request the editor sends, before the address in hexadecimal.
QString sent(const char* address) {
    return QStringLiteral("-上位机发送的请求命令地址：") + QLatin1String(address);
}

// The last lines of a console, for a failure message (which Qt Test cuts at about 1000 bytes).
QByteArray tail(const QString& console) {
    return console.toUtf8().right(900);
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

// Whether process `pid` has ended (a zombie has closed its sockets too).
bool ended(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// Stops a benchmark and continues it, at the latest when the test leaves, whatever check failed
// meanwhile.
class Stopped {
public:
    explicit Stopped(pid_t pid) : pid_(pid), stopped_(::kill(pid, SIGSTOP) == 0) {}
    ~Stopped() { resume(); }
    bool stopped() const { return stopped_; }
    bool resume() {
        const bool ok = !stopped_ || ::kill(pid_, SIGCONT) == 0;
        stopped_ = false;
        return ok;
    }

private:
    pid_t pid_;
    bool stopped_;
};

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
    // The benchmarks that run the main window.
    void mainWindow_data() {
        columns();
        // Every preset the pedal switches to is announced, once by the load too.
        row("model editor, preset change", "model_editor_bench", "subAddr:10a0001", 4,
            "preset change");
        // The burst's 200 echoes come within milliseconds: after the last of the 12 preset
        // changes the answers are held, and the link drops once the first of the burst's
        // changes of knob 1 (0x01050001 with parameter 1) has reached the pedal.
        row("model editor, burst of echoes", "model_editor_bench", "subAddr:10a0001", 13,
            "burst of", {}, "", "^18 10000001 01000501[0-9a-f]{8}01000000");
        row("effect chain, preset change", "effect_chain_rebuild_bench", "subAddr:10a0001", 6,
            "effect chain rebuilt");
        // The load and the first reset announce a preset each; then every click does.
        row("preset list, click on a row", "preset_list_bench", "subAddr:10a0001", 6,
            "click to switch");
    }
    void mainWindow() { dropsTheLinkWhileItMeasures(); }

    // The benchmarks of the settings windows.
    void settingsWindows_data() {
        columns();
        // Each window announces the device handle it took: the second is the About window's
        // second round.
        row("settings windows, opening", "multi_window_open_bench", "decodedUser:", 2, "shown");
        // The pedal's answer to each of the 20 footswitch edits.
        row("preset settings, edit", "preset_settings_edit_bench", "subAddr:1030002", 2,
            "edit to shown");
        // Each of the 20 drops of the point sends the equaliser's two requests.
        row("global EQ, drag", "global_eq_drag_bench", sent("16000002"), 2, "eq drag|eq drop");
    }
    void settingsWindows() { dropsTheLinkWhileItMeasures(); }

    // The jobs and the device library's round trip.
    void jobs_data() {
        columns();
        // One read a preset: the second of the three runs of 240.
        row("batch export, run", "batch_export_bench", sent("10000002"), 250, "run 2:");
        row("IR import, import", "ir_import_bench", "ir_import_bench: importing", 1, "median");
        row("device library, round trip", "devicelib_round_trip_bench",
            "devicelib_round_trip_bench: reading", 1, "BM_ProbeRoundTrip +[0-9.]+ us");
    }
    void jobs() { dropsTheLinkWhileItMeasures(); }

    // Start-up and the idle cost.
    void startAndIdle_data() {
        columns();
        // Four probes a connection, 200 ms apart: the first of the second reconnection's.
        row("start-up, reconnection", "startup_bench", sent("12000000"), 9, "reconnections");
        // The editor runs as a program of its own and writes its console beside the pedal.
        row("idle cost, connected", "link_idle_cpu_bench", "status:ConnectionStatus.connected", 1,
            "connected and loaded: +CPU", {QStringLiteral("5"), QStringLiteral("connected")},
            "editor-connected.log");
    }
    void startAndIdle() { dropsTheLinkWhileItMeasures(); }

private:
    static void columns() {
        QTest::addColumn<QString>("bench");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("console");    // "" for its standard error, or a file in its
                                                 // pedal's folder that a program it runs writes
        QTest::addColumn<QString>("measuring");  // a console line of the measurement...
        QTest::addColumn<int>("times");          // ...printed this often: the link drops then
        QTest::addColumn<QString>("figure");     // a pattern of the figure's line on the standard
                                                 // output
        // For a measurement too quick to catch under way: from then on the pedal holds its
        // answers, and the link drops once the pedal has received a request matching this.
        QTest::addColumn<QString>("dropOnRequest");
    }

    static void row(const char* name, const char* bench, const QString& measuring, int times,
                    const char* figure, const QStringList& arguments = {}, const char* console = "",
                    const char* dropOnRequest = "") {
        QTest::newRow(name) << bench << arguments << console << measuring << times << figure
                            << QString::fromLatin1(dropOnRequest);
    }

    void dropsTheLinkWhileItMeasures() {
        QFETCH(QString, bench);
        QFETCH(QStringList, arguments);
        QFETCH(QString, console);
        QFETCH(QString, measuring);
        QFETCH(int, times);
        QFETCH(QString, figure);
        QFETCH(QString, dropOnRequest);
        const QString program = QStringLiteral(VELMORA_BUILD_DIR "/bench/") + bench;
        if (!QFile::exists(program)) QSKIP("the benchmark is not built (no benchmark library)");

        // The benchmark's pedal makes its folder, and so its socket, in here.
        QTemporaryDir folder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess run;
        run.setProcessEnvironment(env);
        run.setReadChannel(QProcess::StandardError);  // waited on for the console
        run.start(program, arguments);
        QVERIFY(run.waitForStarted());
        QString errors;  // the benchmark's standard error
        QString pedalFolder;
        const auto findPedalFolder = [&] {
            const QStringList pedals =
                QDir(folder.path()).entryList({QStringLiteral("velmora-pedal-*")}, QDir::Dirs);
            if (pedals.size() == 1) pedalFolder = folder.path() + '/' + pedals[0];
            return pedals.size();
        };
        const auto read = [&] {
            errors += QString::fromUtf8(run.readAllStandardError());
            if (console.isEmpty()) return errors;
            if (pedalFolder.isEmpty()) findPedalFolder();
            QFile file(pedalFolder + '/' + console);
            return !pedalFolder.isEmpty() && file.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(file.readAll())
                       : QString();
        };
        QDeadlineTimer deadline(240000);
        for (QString shown = read(); shown.count(measuring) < times; shown = read()) {
            QVERIFY2(run.state() == QProcess::Running && !deadline.hasExpired(),
                     tail(errors + shown));
            run.waitForReadyRead(50);
        }

        QCOMPARE(findPedalFolder(), 1);
        const QString socket = pedalFolder + QStringLiteral("/pedal.sock");
        if (!dropOnRequest.isEmpty()) {
            QVERIFY(control(socket, {"delay", "600000"}));
            const QRegularExpression request(dropOnRequest, QRegularExpression::MultilineOption);
            QDeadlineTimer waited(20000);
            std::string received;
            while (!QString::fromStdString(received).contains(request)) {
                QVERIFY2(!waited.hasExpired() && control(socket, {"received"}, &received),
                         tail(errors + read()));
                QTest::qWait(20);
            }
        }
        Stopped benchmark(pid_t(run.processId()));
        QVERIFY(benchmark.stopped());
        const pid_t pid = pedalServing(socket);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        // Until it has ended its socket still takes connections, and a new pedal refuses to start.
        QDeadlineTimer gone(20000);
        while (!ended(pid) && !gone.hasExpired()) QThread::msleep(10);
        QVERIFY(ended(pid));
        QProcess again;  // the pedal plugged in again
        again.setReadChannel(QProcess::StandardError);
        again.start(QString::fromStdString(PedalProcess::program()),
                    {QStringLiteral("--socket"), socket, QStringLiteral("--state"),
                     pedalFolder + QStringLiteral("/pedal.json")});
        QString pedalLog;
        QDeadlineTimer listening(20000);
        while (!pedalLog.contains(QStringLiteral("listening on")) && !listening.hasExpired()) {
            again.waitForReadyRead(50);
            pedalLog += QString::fromUtf8(again.readAllStandardError());
        }
        QVERIFY2(pedalLog.contains(QStringLiteral("listening on")), qPrintable(pedalLog));
        // The editor checks the link every second: due at once when the benchmark goes on.
        QThread::msleep(1500);
        QVERIFY(benchmark.resume());

        // It may have ended while its output was read (waitForFinished is false then).
        QVERIFY2(run.state() == QProcess::NotRunning || run.waitForFinished(180000),
                 tail(errors + read()));
        read();
        again.kill();
        again.waitForFinished();
        const QString figures = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, tail(errors));
        QVERIFY2(run.exitCode() == 1, tail(errors + figures));
        QVERIFY2(errors.contains(bench + QStringLiteral(": could not measure")), tail(errors));
        QVERIFY2(!figures.contains(QRegularExpression(figure)), qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(BenchLinkDropTest)
#include "bench_link_drop_test.moc"
