// Edits in the Preset Settings window (a footswitch function chosen with the mouse, alternately
// two values) from a main window connected to the virtual pedal, and reports as medians with
// their goals: the time from the edit to the refreshed record shown in the window (goal under
// 100 ms, a response the user sees as immediate), the part of it after the main window decoded
// the pedal's answer (forwarding, decoding in the window and the update of its pages; goal
// under 30 ms), and the window process's resident memory once open and after the edits (goal
// under 40 MiB), with the part of it that maps files. Reports only. When the link to the pedal
// drops (the window closes with it) or the window does not answer, the figures are not printed:
// the benchmark says why and ends with status 1.
//
// The window runs in the tests' program of the settings windows, build/velmora-test-windows
// (the editor with the windows' test queries, which the benchmark reads the window through);
// VELMORA_WINDOW_PROGRAM, when set, is run in its place (a script that runs it under a memory
// profiler, for example).

#include "bench_support.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "link_watch.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"
#include "support/test_windows/test_windows_program.h"
#include "window_queries.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::waitUntil;

using bench::Json;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
    RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    installCatalogueLookup();
    installDeviceModel();
    PedalProcess pedal;
    pedal.exportSocket();
    RvDeviceManager::instance().startScanTimer();
    RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
    bool loaded = false;
    if (!waitUntil([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; })) {
        std::fprintf(stderr, "no pedal connected\n");
        return 1;
    }
    model.requestCurretPerset(true, [&](bool ok) { loaded = ok; });
    if (!waitUntil([&] { return loaded && model.currentPreset; })) return 1;

    // When the main window decoded each sub-command answer.
    qint64 answeredAtNs = 0;
    QObject context;
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(&context,
                                                               [&](const RvMessageNoticeEvent& e) {
                                                                   if (e.code == 0x01030002)
                                                                       answeredAtNs = steadyNs();
                                                               });

    // Once the link drops, the registry closes the window and the main window connects anew.
    const bench::LinkWatch link;
    const auto lost = [&](const char* what, const char* otherwise) {
        return bench::couldNotMeasure("preset_settings_edit_bench", what, link.reason(otherwise));
    };
    RvMultiWindowManager& registry = RvMultiWindowManager::instance();
    registry.host().setProgram(
        qEnvironmentVariable("VELMORA_WINDOW_PROGRAM", testWindowsProgram()));
    bench::WindowQueries windows(registry, link);
    const auto state = [&](int id) { return windows.ask(id, QStringLiteral("test.state")); };
    const auto shownNow = [&](int id) {
        return windows.ask(id, QStringLiteral("test.preset.shown")).value_or(Json());
    };
    // Whether the window carried out an action of its page.
    const auto act = [&](int id, const Json& action) {
        return windows.call(id, QStringLiteral("test.preset.do"),
                            QString::fromStdString(action.dump())) == QStringLiteral("ok");
    };
    int id = 0;
    registry.showWindow(WindowKey::patchSettings,
                        RvMultiWindowManager::pageData(WindowKey::patchSettings),
                        [&id](int shownId) { id = shownId; });
    if (!waitUntil([&] { return id != 0 || link.dropped(); }) || id <= 0 ||
        !windows.waitForHandle(id))
        return lost("the edits", "the window did not open");
    waitUntil([&] { return bench::valueAt(shownNow(id), "/knob/0/shown") == true; });
    if (!act(id, Json{{"tab", 5}})) return lost("the edits", "the window did not show its tab");

    const std::optional<Json> opened = state(id);
    constexpr int kRounds = 20;
    // TapTempo (8) and LOOPER (5), offered at places 5 and 6.
    const int places[] = {5, 6}, numbers[] = {8, 5};
    std::vector<double> total, beyond;
    for (int round = 0; round < kRounds; ++round) {
        const int place = places[round % 2], number = numbers[round % 2];
        answeredAtNs = 0;
        if (!act(id, Json{{"choose", "FootswitchContent/hold3"}, {"index", place}}))
            return lost("the edits", "the window did not take the edit");
        Json shown;
        if (!waitUntil([&] {
                shown = shownNow(id);
                return link.dropped() ||
                       (bench::valueAt(shown, "/record/fs/stompFSHold/3") == number &&
                        answeredAtNs != 0);
            }) ||
            link.dropped()) {
            const std::string what = "the edits (round " + std::to_string(round + 1) + ")";
            return lost(what.c_str(), "the edit did not come back");
        }
        const std::optional<double> acted = bench::numberAt(shown, "/actedAtNs");
        const std::optional<double> updated = bench::numberAt(shown, "/updatedAtNs");
        if (!acted || !updated) return lost("the edits", "the window did not time the edit");
        total.push_back((*updated - *acted) / 1e6);
        beyond.push_back((*updated - answeredAtNs) / 1e6);
    }
    const std::optional<Json> edited = state(id);
    // Edits after a reconnection were answered on another link.
    if (!link.held()) return lost("the edits", bench::kLinkDropped);
    const auto [totalMin, totalMax] = std::minmax_element(total.begin(), total.end());
    std::printf("median of %d edits: edit to shown %.2f ms (min %.2f, max %.2f; %s)\n", kRounds,
                median(total), *totalMin, *totalMax,
                bench::under(median(total), 100, "ms").c_str());
    const auto [beyondMin, beyondMax] = std::minmax_element(beyond.begin(), beyond.end());
    std::printf("  of which after the pedal's answer %.2f ms (min %.2f, max %.2f; %s)\n",
                median(beyond), *beyondMin, *beyondMax,
                bench::under(median(beyond), 30, "ms").c_str());
    for (const auto& [when, answer] :
         {std::pair{"once open", &opened}, {"after the edits", &edited}}) {
        const std::optional<double> kb =
            *answer ? bench::numberAt(**answer, "/rssKb") : std::nullopt;
        const std::optional<double> fileKb =
            *answer ? bench::numberAt(**answer, "/rssFileKb") : std::nullopt;
        if (!kb || !fileKb) return lost("the window's memory", "the window did not answer");
        const double rss = *kb / 1024;
        std::printf(
            "window resident memory %-15s %.1f MiB (%s), of which mapped files "
            "(program, libraries, fonts) %.1f MiB\n",
            when, rss, bench::under(rss, 40, "MiB").c_str(), *fileKb / 1024);
    }
    registry.closeAllSubWindow();
    waitUntil([&] { return registry.getAllSubWindowsIds().isEmpty(); });
    return 0;
}
