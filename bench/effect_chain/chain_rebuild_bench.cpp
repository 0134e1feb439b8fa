// Preset changes made on the pedal's footswitches, each until the effect chain shows the new
// preset's modules. Reports, never asserts:
//   - own: from the preset data's arrival (its notice, seen before the chain's controller
//     sees it) to the chain rebuilt and painted; the goal is under 16 ms, one frame;
//   - round trip: from the footswitch to the same point (the pedal's answers included); the
//     goal is under 100 ms, a reaction the user sees as immediate.
// When the link to the pedal drops during the changes, the benchmark says that it could not
// measure and ends with status 1 (a reconnection replaces the chain it measures).

#include "effect_chain/chain_session.h"

#include "bench_support.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "link_watch.h"
#include "model/rv_protocol_codes.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Stats {
    std::vector<double> ms;
    void print(const char* what, double goalMs) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms) sum += v;
        const double median = ms[ms.size() / 2];
        std::printf("%-12s n=%zu  median %.2f ms  mean %.2f ms  max %.2f ms  (median %s)\n", what,
                    ms.size(), median, sum / ms.size(), ms.back(),
                    bench::under(median, goalMs, "ms").c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QElapsedTimer clock;
    clock.start();
    double arrived = -1;
    QObject listener;
    // Subscribed before any controller exists, so it hears the preset's arrival first.
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        &listener, [&](const RvMessageNoticeEvent& e) {
            if (e.code == RvAddress::presetData) arrived = clock.nsecsElapsed() / 1e6;
        });

    ChainSession session;
    if (!session.connect()) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    const bench::LinkWatch link;
    Stats own;
    Stats roundTrip;
    int modules = 0;
    constexpr int kChanges = 30;
    for (int i = 1; i <= kChanges; ++i) {
        arrived = -1;
        double shown = -1;
        const QPointer<RvEffectChainWidget> chain = session.chainWidget();
        if (link.dropped() || !chain || !session.controller())
            return bench::couldNotMeasure("effect_chain_rebuild_bench", "the changes");
        // Connected after the view, so it runs once the view has rebuilt.
        auto connection =
            QObject::connect(session.controller(), &EffectController::changed, chain, [&] {
                if (arrived < 0 || shown >= 0) return;
                chain->repaint();
                shown = clock.nsecsElapsed() / 1e6;
            });
        const double start = clock.nsecsElapsed() / 1e6;
        session.pedal().control({"footswitch", std::to_string(i % 20)});
        QDeadlineTimer deadline(5000);
        while (shown < 0 && !link.dropped() && !deadline.hasExpired()) QTest::qWait(1);
        QObject::disconnect(connection);
        if (link.dropped() || !chain)
            return bench::couldNotMeasure("effect_chain_rebuild_bench", "the changes");
        if (shown < 0) {
            std::fprintf(stderr, "preset %d: the chain did not change\n", i % 20);
            continue;
        }
        own.ms.push_back(shown - arrived);
        roundTrip.ms.push_back(shown - start);
        modules = static_cast<int>(chain->items().size());
    }
    std::printf("effect chain rebuilt after a preset change (%d modules in the last chain)\n",
                modules);
    own.print("own", 16);
    roundTrip.print("round trip", 100);
    return 0;
}
