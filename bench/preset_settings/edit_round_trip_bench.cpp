// Edits in the Preset Settings window (a footswitch function chosen with the mouse, alternately
// two values) from a main window connected to the virtual pedal, and reports as medians with
// their goals: the time from the edit to the refreshed record shown in the window (goal under
// 100 ms, a response the user sees as immediate), the part of it after the main window decoded
// the pedal's answer (forwarding, decoding in the window and the update of its pages; goal
// under 30 ms), and the window process's resident memory once open and after the edits (goal
// under 40 MiB), with the part of it that maps files. Reports only.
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
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"
#include "support/test_windows/test_windows_program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::median;
using bench::waitUntil;

using Json = nlohmann::ordered_json;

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

    RvMultiWindowManager& registry = RvMultiWindowManager::instance();
    registry.host().setProgram(
        qEnvironmentVariable("VELMORA_WINDOW_PROGRAM", testWindowsProgram()));
    std::map<QString, QString> answers;
    registry.host().setHandler([&](const QString& method, const std::optional<QString>& argument,
                                   int) { answers[method] = argument.value_or(QString()); });
    const auto ask = [&](int id, const char* method, const std::optional<QString>& argument) {
        answers.erase(method);
        registry.host().invoke(id, method, argument);
        waitUntil([&] { return answers.count(method) > 0; }, 5000);
        return Json::parse(answers[method].toStdString(), nullptr, false);
    };
    int id = 0;
    registry.showWindow(WindowKey::patchSettings,
                        RvMultiWindowManager::pageData(WindowKey::patchSettings),
                        [&id](int shownId) { id = shownId; });
    if (!waitUntil([&] { return id != 0; }) || id < 0 || !waitUntil([&] {
            return !ask(id, "test.state", std::nullopt).value("device", std::string()).empty();
        })) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    waitUntil(
        [&] { return ask(id, "test.preset.shown", std::nullopt)["knob"][0]["shown"] == true; });
    ask(id, "test.preset.do", QStringLiteral(R"({"tab":5})"));

    const Json opened = ask(id, "test.state", std::nullopt);
    constexpr int kRounds = 20;
    // TapTempo (8) and LOOPER (5), offered at places 5 and 6.
    const int places[] = {5, 6}, numbers[] = {8, 5};
    std::vector<double> total, beyond;
    for (int round = 0; round < kRounds; ++round) {
        const int place = places[round % 2], number = numbers[round % 2];
        answeredAtNs = 0;
        ask(id, "test.preset.do",
            QString::fromStdString(
                Json{{"choose", "FootswitchContent/hold3"}, {"index", place}}.dump()));
        Json shown;
        if (!waitUntil([&] {
                shown = ask(id, "test.preset.shown", std::nullopt);
                return shown["record"]["fs"]["stompFSHold"][3] == number && answeredAtNs != 0;
            })) {
            std::fprintf(stderr, "round %d: the edit did not come back\n", round + 1);
            return 1;
        }
        const qint64 acted = shown["actedAtNs"].get<qint64>();
        const qint64 updated = shown["updatedAtNs"].get<qint64>();
        total.push_back((updated - acted) / 1e6);
        beyond.push_back((updated - answeredAtNs) / 1e6);
    }
    const Json edited = ask(id, "test.state", std::nullopt);
    const auto [totalMin, totalMax] = std::minmax_element(total.begin(), total.end());
    std::printf("median of %d edits: edit to shown %.2f ms (min %.2f, max %.2f; %s)\n", kRounds,
                median(total), *totalMin, *totalMax,
                bench::under(median(total), 100, "ms").c_str());
    const auto [beyondMin, beyondMax] = std::minmax_element(beyond.begin(), beyond.end());
    std::printf("  of which after the pedal's answer %.2f ms (min %.2f, max %.2f; %s)\n",
                median(beyond), *beyondMin, *beyondMax,
                bench::under(median(beyond), 30, "ms").c_str());
    for (const auto& [when, state] :
         {std::pair{"once open", &opened}, {"after the edits", &edited}}) {
        const double rss = state->value("rssKb", -1.0) / 1024;
        std::printf(
            "window resident memory %-15s %.1f MiB (%s), of which mapped files "
            "(program, libraries, fonts) %.1f MiB\n",
            when, rss, bench::under(rss, 40, "MiB").c_str(),
            state->value("rssFileKb", -1.0) / 1024);
    }
    registry.closeAllSubWindow();
    waitUntil([&] { return registry.getAllSubWindowsIds().isEmpty(); });
    return 0;
}
