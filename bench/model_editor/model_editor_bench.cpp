// The model editor in the main window against a virtual pedal. Reports, never asserts:
//   - one knob drag step: a mouse move on a parameter slider until its request has gone to
//     the device library (the program's own time, on the UI thread; goal under 0.5 ms);
//   - a preset change: from the decoded preset's notice until the editor has shown the new
//     preset's module (goal under 16 ms), and the editor's own update within it;
//   - a burst of 200 knob echoes from the pedal: the time until the last is shown, the
//     editor updates it took, and the process's CPU share over the burst.
// When the link to the pedal drops during a figure, that figure is not printed: the benchmark
// says so and ends with status 1 (a reconnection replaces the editor it measures).

#include "model_editor/editor_fixture.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "link_watch.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Stats {
    double median, p95, max;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {0, 0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    AnimationScale::setFactor(0);
    EditorFixture f;
    if (!f.ready()) {
        std::fprintf(stderr, "the main layout did not come up against the pedal\n");
        return 1;
    }
    const bench::LinkWatch link;
    const QPointer<RvAlgorithmModelEdit> editor = f.editor();
    // False once the link has dropped: the editor measured is gone, or soon will be.
    const auto held = [&] { return !link.dropped() && editor; };
    const auto lost = [](const char* what) {
        return bench::couldNotMeasure("model_editor_bench", what);
    };
    int refreshes = 0;
    QElapsedTimer clock;
    clock.start();
    double lastRefresh = 0;
    QObject counting;  // ends the counting below before the window goes
    QObject::connect(editor, &RvAlgorithmModelEdit::refreshed, &counting, [&] {
        ++refreshes;
        lastRefresh = clock.nsecsElapsed() / 1e6;
    });

    // --- one knob drag step ---
    f.select(EditorFixture::positionOfModule(4));
    QPointer<RvKnobControl> control = f.knob(0);
    if (!held()) return lost("a knob drag step");
    if (!control || !control->slider()) {
        std::fprintf(stderr, "no slider on the AMP module\n");
        return 1;
    }
    const QPointer<RealSliderBase> track =
        static_cast<RealSliderBase*>(control->slider()->slider());
    const double min = track->minimum(), max = track->maximum();
    std::vector<double> steps;
    mouse(track, QEvent::MouseButtonPress, QPointF(track->xFor(min), track->height() / 2.0),
          Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 400; ++i) {
        if (!held() || !track) return lost("a knob drag step");
        // Back and forth over the range, one whole step of the slider at a time or more.
        const double value =
            min + (max - min) * ((i % 40) < 20 ? (i % 20) / 20.0 : 1 - (i % 20) / 20.0);
        QElapsedTimer step;
        step.start();
        mouse(track, QEvent::MouseMove, QPointF(track->xFor(value), track->height() / 2.0),
              Qt::NoButton, Qt::LeftButton);
        steps.push_back(step.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    if (!held() || !track) return lost("a knob drag step");
    mouse(track, QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
    const Stats drag = stats(steps);
    std::printf(
        "knob drag step to request sent: median %.3f ms, p95 %.3f ms, max %.3f ms (%zu steps; goal "
        "< 0.5 ms)\n",
        drag.median, drag.p95, drag.max, steps.size());
    EditorFixture::waitUntil([&] { return !held() || !editor->isUpdatePending(); }, 3000);
    QTest::qWait(300);

    // --- preset change to the editor rebuilt ---
    double noticeAt = -1;
    QObject probe;
    double lastEcho = 0;
    int echoes = 0;
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        &probe, [&](const RvMessageNoticeEvent& e) {
            if (e.code == 0x10000000) noticeAt = clock.nsecsElapsed() / 1e6;
            if (e.code == 0x01050001) {
                ++echoes;
                lastEcho = clock.nsecsElapsed() / 1e6;
            }
        });
    std::vector<double> changes, ownUpdates;
    for (int preset = 1; preset <= 12; ++preset) {
        noticeAt = -1;
        const int before = refreshes;
        f.pedal().control({"footswitch", std::to_string(preset)});
        EditorFixture::waitUntil(
            [&] {
                return !held() ||
                       (noticeAt >= 0 && refreshes > before && !editor->isUpdatePending());
            },
            5000);
        if (!held()) return lost("a preset change");
        if (noticeAt < 0) continue;
        changes.push_back(lastRefresh - noticeAt);
        // The editor's own update for that preset, run again in isolation.
        QElapsedTimer own;
        EffectController* chain = EditorFixture::chain();
        chain->setCurrentIndex(0);
        QCoreApplication::processEvents();  // the chain's notification
        if (!held()) return lost("a preset change");
        own.start();
        editor->updateNow();
        ownUpdates.push_back(own.nsecsElapsed() / 1e6);
        QTest::qWait(50);
    }
    const Stats change = stats(changes);
    const Stats own = stats(ownUpdates);
    std::printf(
        "preset change, decoded preset to editor shown: median %.2f ms, max %.2f ms (%zu presets; "
        "goal < 16 ms)\n",
        change.median, change.max, changes.size());
    std::printf("  of which the editor's own update: median %.2f ms, max %.2f ms\n", own.median,
                own.max);

    // --- a burst of 200 knob echoes ---
    f.select(EditorFixture::positionOfModule(4));
    QTest::qWait(200);
    control = f.knob(1);
    if (!held()) return lost("the burst of knob echoes");
    if (!control) {
        std::fprintf(stderr, "no second knob on the AMP module\n");
        return 1;
    }
    const int before = refreshes;
    echoes = 0;
    const double cpu0 = cpuSeconds();
    const double t0 = clock.nsecsElapsed() / 1e6;
    auto& model = RvModelPresetControl::sharedInstance();
    double last = 0;
    for (int i = 0; i < 200; ++i) {
        last = (i % 97) / 10.0;  // no value twice in a row, the last one unique
        model.algKnobChangeValue(1, last);
    }
    const bool caughtUp = EditorFixture::waitUntil(
        [&] {
            return !held() || !control ||
                   (echoes >= 200 && control->slider() &&
                    float(control->slider()->value()) == float(last) && !editor->isUpdatePending());
        },
        10000);
    if (!held() || !control) return lost("the burst of knob echoes");
    const double wall = lastRefresh - t0;
    const double cpu = (cpuSeconds() - cpu0) * 1000;
    const double elapsed = clock.nsecsElapsed() / 1e6 - t0;
    std::printf(
        "burst of 200 knob echoes: %d echoes, the last shown %.1f ms after the first request and "
        "%.2f ms "
        "after the last echo arrived; %d editor updates; %s; CPU %.1f ms over %.1f ms (%.0f %%)\n",
        echoes, wall, lastRefresh - lastEcho, refreshes - before,
        caughtUp ? "caught up" : "fell behind", cpu, elapsed,
        elapsed > 0 ? 100 * cpu / elapsed : 0.0);
    return 0;
}
