// One drag step of an equaliser point on the Global EQ page, in-process against the virtual
// pedal: the time from the step to the page updated and the curve repainted (a move sends
// nothing), and from the drop to the request handed to the device library. Reports medians
// over many steps; reports only. When the link to the pedal drops meanwhile, the figures are not
// printed: the benchmark says so and ends with status 1.

#include "bench_support.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "link_watch.h"
#include "model/install_device_model.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "pages/settings_menu_page/global_eq/rv_eq_graph.h"
#include "pages/settings_menu_page/global_eq/rv_eq_setting_body.h"
#include "support/pedal_process.h"
#include "widgets/eq_painter/rv_global_eq_painter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using bench::median;
using bench::waitUntil;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
    installDeviceModel();
    PedalProcess pedal;
    pedal.exportSocket();
    RvDeviceManager::instance().startScanTimer();
    if (!waitUntil([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; })) {
        std::fprintf(stderr, "no pedal connected\n");
        return 1;
    }
    const WindowInfo info = WindowInfo::forKey(WindowKey::globalEQ);
    const QString creation = window_creation_text::build(
        info, nlohmann::ordered_json(RvGlobalEQModel().toJson().toStdString()));
    auto window = RvMultiSubWindowManager::createWindowEntity({"multi_window", "1", creation});
    window->resize(info.windowSize);
    window->initState();
    window->show();
    auto* page = window->findChild<RvEQSettingBody*>();
    RvEQGraph* graph = page->graph();
    // Once the link has dropped, a drop of the point hands nothing to the library: no measure.
    const bench::LinkWatch link;
    const auto lost = [] {
        return bench::couldNotMeasure("global_eq_drag_bench", "the drag and its drops");
    };

    constexpr int steps = 400;
    std::vector<double> moveMs, dropMs, pageMs, curveMs;
    QElapsedTimer clock;
    for (int i = 0; i < steps; ++i) {
        const QPointF at(100 + i % 400, 20 + (i * 7) % 180);
        // The parts of a step: the page's update alone, and the curve's computation alone.
        clock.start();
        page->setGlobalEQValue(2, at, false);
        pageMs.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const QPainterPath curve = RvGlobalEQPainter(608.6, 243.2, *window->globalEQModel).curve();
        curveMs.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        page->setGlobalEQValue(1, at, false);
        graph->repaint();
        moveMs.push_back(clock.nsecsElapsed() / 1e6);
        if (i % 20 == 19) {
            clock.start();
            page->setGlobalEQValue(1, at, true);
            dropMs.push_back(clock.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
            if (link.dropped()) return lost();
        }
    }
    if (!link.held()) return lost();
    std::printf(
        "eq drag step (record, page and curve repainted): median %.3f ms, max %.3f ms over %d "
        "steps (goal under 2 ms)\n",
        median(moveMs), *std::max_element(moveMs.begin(), moveMs.end()), steps);
    std::printf("  of which the page's update %.3f ms and the curve's 4068 filter points %.3f ms\n",
                median(pageMs), median(curveMs));
    std::printf(
        "eq drop (record, page and both requests handed to the library): median %.3f ms "
        "over %zu drops\n",
        median(dropMs), dropMs.size());
    return 0;
}
