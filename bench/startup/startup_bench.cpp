// Start-up of the main window against a virtual pedal that answers at once. Reports, never
// asserts:
//   - building the application and showing the window;
//   - start to "connecting" (the device scan: its first tick comes after 1 s, and the connect
//     may wait another 1 s when the input port's answer completes the pair);
//   - "connecting" to the load dialog (four probes 200 ms apart: 800 ms fixed; Qt's coarse
//     timers may fire up to 5 % early, so "own" can come out a little below zero);
//   - the load dialog to the main layout (the program's own work and the pedal's answers);
//   - the same two connection phases again over several unplug/replug cycles;
//   - resident memory after the first load and after the last.

#include "app/my_app.h"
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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kScanMs = 1000;
constexpr double kConnectWaitMs = 1000;
constexpr double kProbesMs = 800;
constexpr int kCycles = 5;

// Milliseconds since the start of the run, at each moment the user can see.
struct Moments {
    double connecting = -1;
    double dialogShown = -1;
    double connected = -1;
    void clear() { *this = {}; }
};

// Notes when a load dialog is shown.
class DialogWatch : public QObject {
public:
    DialogWatch(QElapsedTimer& clock, Moments& moments) : clock_(clock), moments_(moments) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<LinearProgressDialog*>(watched) &&
            moments_.dialogShown < 0)
            moments_.dialogShown = ms(clock_);
        return false;
    }
    static double ms(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

private:
    QElapsedTimer& clock_;
    Moments& moments_;
};

bool waitUntil(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
    std::printf("%-44s %8.1f MiB (peak %.1f MiB)\n", when, rss / 1024.0, peak / 1024.0);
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

    const double beforeApp = DialogWatch::ms(clock);
    MyApp app(QStringLiteral("en_US"));
    const double appBuilt = DialogWatch::ms(clock);
    app.showWindow(QSize(1400, 740), false);
    const double shown = DialogWatch::ms(clock);

    ConnectionStatusController& controller = app.homePage().statusController();
    controller.status.listen(&app.homePage(), [&](ConnectionStatus s) {
        if (s == ConnectionStatus::connecting) moments.connecting = DialogWatch::ms(clock);
        if (s == ConnectionStatus::connected) moments.connected = DialogWatch::ms(clock);
    });
    if (!waitUntil([&] { return moments.connected >= 0; })) {
        std::fprintf(stderr, "startup_bench: the editor did not connect\n");
        return 1;
    }
    const Moments first = moments;

    std::printf("Start-up against a virtual pedal that answers at once (ms)\n");
    std::printf("%-44s %8.1f\n", "Qt application and virtual pedal ready", pedalReady);
    std::printf("%-44s %8.1f\n", "building the application (theme, pages)", appBuilt - beforeApp);
    std::printf("%-44s %8.1f\n", "showing the window", shown - appBuilt);
    // The scan timer starts while the application is built; its first tick is fixed, and the
    // connect waits another second when the input port's answer completes the pair, which
    // shows as a second whole second.
    const double scan = first.connecting - beforeApp;
    const double scanFixed = kScanMs + (scan >= kScanMs + kConnectWaitMs ? kConnectWaitMs : 0);
    std::printf("%-44s %8.1f  (fixed %.0f, own %.1f)\n", "start -> connecting", scan, scanFixed,
                scan - scanFixed);
    const double probes = first.dialogShown - first.connecting;
    std::printf("%-44s %8.1f  (fixed %.0f, own %.1f)\n", "connecting -> load dialog", probes,
                kProbesMs, probes - kProbesMs);
    const double load = first.connected - first.dialogShown;
    std::printf("%-44s %8.1f  (fixed 0, own %.1f)\n", "load dialog -> main layout", load, load);
    const double total = first.connected - beforeApp;
    const double fixed = scanFixed + kProbesMs;
    std::printf("%-44s %8.1f  (fixed %.0f, own %.1f)\n", "start -> main layout", total, fixed,
                total - fixed);
    printMemory("resident memory after the first load");

    std::vector<double> probeTimes, loadTimes;
    for (int i = 0; i < kCycles; ++i) {
        pedal.control({"unplug"});
        if (!waitUntil([&] { return controller.status() == ConnectionStatus::notConnected; })) {
            std::fprintf(stderr, "startup_bench: unplugging was not noticed\n");
            return 1;
        }
        moments.clear();
        pedal.control({"replug"});
        if (!waitUntil([&] { return moments.connected >= 0; })) {
            std::fprintf(stderr, "startup_bench: the editor did not reconnect\n");
            return 1;
        }
        probeTimes.push_back(moments.dialogShown - moments.connecting - kProbesMs);
        loadTimes.push_back(moments.connected - moments.dialogShown);
    }
    const Stats p = stats(probeTimes), l = stats(loadTimes);
    std::printf("\nOver %d reconnections (ms, min / median / max)\n", kCycles);
    std::printf("%-44s %6.1f / %6.1f / %6.1f\n", "probes beyond their fixed 800", p.min, p.median,
                p.max);
    std::printf("%-44s %6.1f / %6.1f / %6.1f\n", "load dialog -> main layout", l.min, l.median,
                l.max);
    printMemory("resident memory after the last load");
    return 0;
}
