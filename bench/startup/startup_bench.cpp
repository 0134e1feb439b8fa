// Start-up of the main window against a virtual pedal that answers at once. Reports each
// figure with its goal, never asserts:
//   - building the application and showing the window;
//   - start to "connecting" (the device scan: its first tick comes after 1 s, and the connect
//     may wait another 1 s when the input port's answer completes the pair);
//   - "connecting" to the load dialog (four probes 200 ms apart: 800 ms fixed);
//   - the load dialog to the main layout (the program's own work and the pedal's answers);
//   - the same two connection phases again over several unplug/replug cycles;
//   - resident memory after the first load and after the last.
// A phase with fixed waits is printed whole, with the waits it holds, and with the time the
// editor was busy within it (the CPU time of the benchmark's process, which runs the editor;
// the pedal is a process of its own). The waits are timers, which may fire a little early, so
// the phase less its waits is no measure of the editor's work; the busy time is.
// When the link drops other than by the benchmark's own unplugging, the figures of that
// connection are not printed: the benchmark says so and ends with status 1.

#include "app/my_app.h"
#include "bench_support.h"
#include "link_watch.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/common/linear_progress_dialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kScanMs = 1000;
constexpr double kConnectWaitMs = 1000;
constexpr double kProbesMs = 800;
constexpr int kCycles = 5;

// Goals. The window and each connection phase: what the editor adds to the phase's fixed waits
// stays under 100 ms, a delay the user does not notice. The load dialog to the main layout: one
// frame (16 ms) on a reconnection and 40 ms the first time. Memory: the main window's goal.
constexpr double kWindowGoalMs = 100;
constexpr double kBeyondWaitsGoalMs = 100;
constexpr double kLayoutGoalMs = 40;
constexpr double kLayoutAgainGoalMs = 16;
constexpr double kResidentGoalMiB = 60;

// CPU time of this process (every thread) in milliseconds.
double busyMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A moment the user can see: milliseconds since the start of the run, and the process's CPU
// time then.
struct Moment {
    double ms = -1;
    double busy = 0;
    bool seen() const { return ms >= 0; }
};

struct Moments {
    Moment connecting;
    Moment dialogShown;
    Moment connected;
    void clear() { *this = {}; }
};

// Notes when a load dialog is shown.
class DialogWatch : public QObject {
public:
    DialogWatch(QElapsedTimer& clock, Moments& moments) : clock_(clock), moments_(moments) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<LinearProgressDialog*>(watched) &&
            !moments_.dialogShown.seen())
            moments_.dialogShown = now(clock_);
        return false;
    }
    static double ms(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }
    static Moment now(const QElapsedTimer& clock) { return {ms(clock), busyMs()}; }

private:
    QElapsedTimer& clock_;
    Moments& moments_;
};

// Sleeps in the event loop between events, as the editor's own loop does, so that the
// process's CPU time is the editor's work and not this wait's.
bool waitUntil(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    QTimer wake;  // ends the last sleep at the deadline
    wake.start(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Resident memory in KiB (VmRSS) and its peak (VmHWM), from /proc.
std::pair<long, long> residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = -1, peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {rss, peak};
}

void printMemory(const char* when) {
    const auto [rss, peak] = residentKiB();
    std::printf("%-44s %8.1f MiB (peak %.1f MiB; %s)\n", when, rss / 1024.0, peak / 1024.0,
                bench::under(rss / 1024.0, kResidentGoalMiB, "MiB").c_str());
}

// A phase from `from` to `to` holding `fixedMs` of fixed waits, with its goal.
void printPhase(const char* what, const Moment& from, const Moment& to, double fixedMs,
                double goalMs) {
    const double ms = to.ms - from.ms;
    std::printf("%-44s %8.1f  (", what, ms);
    if (fixedMs > 0) std::printf("timer waits %.0f, which may end 5 %% early; ", fixedMs);
    std::printf("editor busy %.1f; %s)\n", to.busy - from.busy,
                bench::under(ms, goalMs, "ms").c_str());
}

struct Stats {
    double min, median, max;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    QTemporaryDir settingsDir;
    usePrivateSettings(settingsDir.path());

    PedalProcess pedal;
    pedal.exportSocket();
    const double pedalReady = DialogWatch::ms(clock);

    Moments moments;
    DialogWatch watch(clock, moments);
    application.installEventFilter(&watch);

    const Moment beforeApp = DialogWatch::now(clock);
    MyApp app(QStringLiteral("en_US"));
    const double appBuilt = DialogWatch::ms(clock);
    app.showWindow(QSize(1400, 740), false);
    const double shown = DialogWatch::ms(clock);

    // The benchmark drops the link once a cycle; any other drop puts phases of two connections
    // into one figure.
    const bench::LinkWatch link;
    const auto lost = [](const char* what) {
        return bench::couldNotMeasure("startup_bench", what);
    };
    ConnectionStatusController& controller = app.homePage().statusController();
    controller.status.listen(&app.homePage(), [&](ConnectionStatus s) {
        if (s == ConnectionStatus::connecting) moments.connecting = DialogWatch::now(clock);
        if (s == ConnectionStatus::connected) moments.connected = DialogWatch::now(clock);
    });
    if (!waitUntil([&] { return moments.connected.seen() || link.dropped(); })) {
        std::fprintf(stderr, "startup_bench: the editor did not connect\n");
        return 1;
    }
    if (link.dropped()) return lost("the start-up");
    const Moments first = moments;

    std::printf("Start-up against a virtual pedal that answers at once (ms)\n");
    std::printf("%-44s %8.1f  (the benchmark's set-up, not the editor's)\n",
                "Qt application and virtual pedal ready", pedalReady);
    std::printf("%-44s %8.1f  (%s)\n", "start -> window shown", shown - beforeApp.ms,
                bench::under(shown - beforeApp.ms, kWindowGoalMs, "ms").c_str());
    std::printf("%-44s %8.1f\n", "  of which building the application", appBuilt - beforeApp.ms);
    std::printf("%-44s %8.1f\n", "  of which showing the window", shown - appBuilt);
    // The scan timer starts while the application is built; its first tick is fixed, and the
    // connect waits another second when the input port's answer completes the pair, which
    // shows as a second whole second.
    const double scan = first.connecting.ms - beforeApp.ms;
    const double scanFixed = kScanMs + (scan >= kScanMs + kConnectWaitMs ? kConnectWaitMs : 0);
    printPhase("start -> connecting", beforeApp, first.connecting, scanFixed,
               scanFixed + kBeyondWaitsGoalMs);
    printPhase("connecting -> load dialog", first.connecting, first.dialogShown, kProbesMs,
               kProbesMs + kBeyondWaitsGoalMs);
    printPhase("load dialog -> main layout", first.dialogShown, first.connected, 0, kLayoutGoalMs);
    // The goal of the whole is the sum of its phases' goals.
    printPhase("start -> main layout", beforeApp, first.connected, scanFixed + kProbesMs,
               scanFixed + kProbesMs + 2 * kBeyondWaitsGoalMs + kLayoutGoalMs);
    printMemory("resident memory after the first load");

    std::vector<double> probeTimes, probeBusy, loadTimes;
    for (int i = 0; i < kCycles; ++i) {
        pedal.control({"unplug"});
        if (!waitUntil([&] { return controller.status() == ConnectionStatus::notConnected; })) {
            std::fprintf(stderr, "startup_bench: unplugging was not noticed\n");
            return 1;
        }
        moments.clear();
        pedal.control({"replug"});
        if (!waitUntil([&] { return moments.connected.seen() || link.drops() > i + 1; })) {
            std::fprintf(stderr, "startup_bench: the editor did not reconnect\n");
            return 1;
        }
        if (link.drops() > i + 1) return lost("the reconnections");
        probeTimes.push_back(moments.dialogShown.ms - moments.connecting.ms);
        probeBusy.push_back(moments.dialogShown.busy - moments.connecting.busy);
        loadTimes.push_back(moments.connected.ms - moments.dialogShown.ms);
    }
    if (link.drops() != kCycles) return lost("the reconnections");
    const Stats p = stats(probeTimes), l = stats(loadTimes);
    std::printf("\nOver %d reconnections (ms, min / median / max; goals for the median)\n",
                kCycles);
    std::printf("%-44s %6.1f / %6.1f / %6.1f  (timer waits %.0f; editor busy %.1f; %s)\n",
                "connecting -> load dialog", p.min, p.median, p.max, kProbesMs,
                bench::median(probeBusy),
                bench::under(p.median, kProbesMs + kBeyondWaitsGoalMs, "ms").c_str());
    std::printf("%-44s %6.1f / %6.1f / %6.1f  (%s)\n", "load dialog -> main layout", l.min,
                l.median, l.max, bench::under(l.median, kLayoutAgainGoalMs, "ms").c_str());
    printMemory("resident memory after the last load");
    return 0;
}
