// Opens each kind of settings window a few times from a main window connected to the virtual
// pedal, all in one run so that the kinds compare side by side, and reports the medians: the
// time from `showWindow` to the window reporting itself visible (and to the window process's
// first answer, a step of it), and the window process's resident memory once it holds the
// device handle. The About window holds little more than a text, so it shows what any window
// process costs before its pages. Reports only. When the link to the pedal drops (the windows
// close with it) or a window does not answer, the kind's figures are not printed: the benchmark
// says why and ends with status 1.
//
// The windows run in the tests' program of the settings windows, build/velmora-test-windows
// (the editor with the windows' test queries, which the benchmark reads the window through);
// VELMORA_WINDOW_PROGRAM, when set, is run in its place (a script that runs it under a memory
// profiler, for example).

#include "bench_support.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "link_watch.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "multi_window/window_info.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"
#include "support/test_windows/test_windows_program.h"
#include "window_queries.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::waitUntil;

using bench::Json;

// A window shown within 100 ms of the click feels immediate; the memory goal is the one set for
// the Preset Settings window, the largest kind.
constexpr double kShownGoalMs = 100;
constexpr double kResidentGoalMiB = 40;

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
    if (!waitUntil([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; })) {
        std::fprintf(stderr, "no pedal connected\n");
        return 1;
    }
    // The Preset Settings window shows the current preset, read first as the main window does.
    bool loaded = false;
    RvModelPresetControl::sharedInstance().requestCurretPerset(true, [&](bool ok) { loaded = ok; });
    if (!waitUntil([&] { return loaded; })) {
        std::fprintf(stderr, "the current preset was not read\n");
        return 1;
    }

    // Once the link drops, the registry closes the windows and the main window connects anew.
    const bench::LinkWatch link;
    RvMultiWindowManager& registry = RvMultiWindowManager::instance();
    registry.host().setProgram(
        qEnvironmentVariable("VELMORA_WINDOW_PROGRAM", testWindowsProgram()));
    bench::WindowQueries windows(registry, link);
    const auto state = [&](int id) { return windows.ask(id, QStringLiteral("test.state")); };

    constexpr int kRounds = 3;
    std::printf("Settings windows opened from the main window, median of %d rounds each\n",
                kRounds);
    for (WindowKey key : {WindowKey::globalAbout, WindowKey::globalSettings, WindowKey::globalEQ,
                          WindowKey::patchSettings}) {
        const QByteArray title = WindowInfo::forKey(key).title.toUtf8();
        const std::string what = "the " + title.toStdString() + " window";
        const auto lost = [&](const char* otherwise) {
            return bench::couldNotMeasure("multi_window_open_bench", what.c_str(),
                                          link.reason(otherwise));
        };
        std::vector<double> created, shown, rss, rssFile;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer clock;
            int id = 0;
            clock.start();
            registry.showWindow(key, RvMultiWindowManager::pageData(key),
                                [&id](int shownId) { id = shownId; });
            if (!waitUntil([&] { return id != 0 || link.dropped(); }) || id <= 0)
                return lost("the window did not open");
            created.push_back(clock.nsecsElapsed() / 1e6);
            // A window that does not answer is not shown.
            std::optional<Json> answer;
            do {
                answer = state(id);
            } while (answer && bench::valueAt(*answer, "/visible") != true &&
                     clock.elapsed() < 15000);
            if (!answer || bench::valueAt(*answer, "/visible") != true)
                return lost("the window did not show");
            shown.push_back(clock.nsecsElapsed() / 1e6);
            // Resident memory once the window holds the handle (sent a second after creation).
            if (!windows.waitForHandle(id))
                return lost("the window did not take the device handle");
            answer = state(id);
            const std::optional<double> kb =
                answer ? bench::numberAt(*answer, "/rssKb") : std::nullopt;
            const std::optional<double> fileKb =
                answer ? bench::numberAt(*answer, "/rssFileKb") : std::nullopt;
            if (!kb || !fileKb) return lost("the window did not answer");
            rss.push_back(*kb / 1024);
            rssFile.push_back(*fileKb / 1024);
            registry.closeAllSubWindow();
            waitUntil([&] { return registry.getAllSubWindowsIds().isEmpty(); });
        }
        // Rounds after a reconnection were measured against another link.
        if (!link.held()) return lost(bench::kLinkDropped);
        const double shownMs = median(shown), residentMiB = median(rss);
        std::printf("%-16s shown %6.1f ms (%s), of which %.1f ms to the process's first answer\n",
                    title.constData(), shownMs, bench::under(shownMs, kShownGoalMs, "ms").c_str(),
                    median(created));
        std::printf(
            "%-16s resident %5.1f MiB (%s), of which mapped files (program, libraries, "
            "fonts) %.1f MiB\n",
            "", residentMiB, bench::under(residentMiB, kResidentGoalMiB, "MiB").c_str(),
            median(rssFile));
    }
    return 0;
}
