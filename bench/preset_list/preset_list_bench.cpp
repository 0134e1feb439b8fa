// The preset column in the main window against a virtual pedal. Reports, never asserts:
//   - rebuilding the 240 rows after a full list reply (the list notified, the rows in view bound
//     again), goal under 16 ms;
//   - a click on a row to the switch request handed to the device, the program's own time (the
//     click is handled and the request sent before the call returns), goal under 1 ms;
//   - resident memory of the main window with the list shown, goal under 60 MiB.
// When the link to the pedal drops during a figure, that figure is not printed: the benchmark
// says so and ends with status 1 (a reconnection replaces the column it measures).

#include "preset_list/preset_list_fixture.h"

#include "link_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace preset_list_test;

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void report(const char* what, std::vector<double> samples, double goal) {
    std::sort(samples.begin(), samples.end());
    std::printf("%-44s median %8.3f ms  min %8.3f  max %8.3f  (%zu runs, goal < %.0f ms)\n", what,
                samples[samples.size() / 2], samples.front(), samples.back(), samples.size(), goal);
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir settings;
    Fixture f(settings.path());
    if (!f.reset(2)) {
        std::printf("the main layout did not come up\n");
        return 1;
    }
    const bench::LinkWatch link;
    const QPointer<RvPresetListWidget> column = f.column();
    // False once the link has dropped: the column measured is gone, or soon will be.
    const auto held = [&] { return !link.dropped() && column; };
    const auto lost = [](const char* what) {
        return bench::couldNotMeasure("preset_list_bench", what);
    };

    // A full list reply refills the model's list in place and tells the column.
    std::vector<double> rebuild;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        column->source()->refreshListModels();
        column->rebuildNow();
        rebuild.push_back(ms(t));
    }
    report("rebuild after a full list reply", rebuild, 16);

    std::vector<double> click;
    for (int i = 0; i < 20; ++i) {
        const int row = 3 + i % 10;
        if (!held()) return lost("a click on a row");
        if (column->source()->selectedIndex() == row) continue;
        const QPointer<RvPresetItem> r = f.row(row);
        if (!QTest::qWaitFor([&] { return !held() || column->switching()->readyForChange(); },
                             3000))
            std::fprintf(stderr, "the list did not take the next click\n");
        if (!held() || !r) return lost("a click on a row");
        QElapsedTimer t;
        t.start();
        Fixture::press(*r, Qt::LeftButton, Qt::NoModifier, r->tapArea().center());
        click.push_back(ms(t));
        if (!QTest::qWaitFor([&] { return !held() || column->switching()->readyForChange(); },
                             3000))
            std::fprintf(stderr, "the list did not take the next click\n");
    }
    if (!held()) return lost("a click on a row");
    report("click to switch request sent (own time)", click, 1);

    QTest::qWait(300);
    if (!held()) return lost("the resident memory with the list shown");
    std::printf("%-44s %8.1f MiB  (goal < 60 MiB)\n", "resident memory, main window with the list",
                residentKiB() / 1024.0);
    return 0;
}
