// Opens the Global EQ settings window a few times from a main window connected to the virtual
// pedal and reports, per round and as a median: the time from `showWindow` to the window
// process's first answer (`showWindow` done), to the window reporting itself visible, and the
// window process's resident memory once it holds the device handle. Reports only.

#include "bench_support.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::waitUntil;

using Json = nlohmann::ordered_json;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_TEST_QUERIES", "1");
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

    RvMultiWindowManager& registry = RvMultiWindowManager::instance();
    registry.host().setProgram(QStringLiteral(VELMORA_BUILD_DIR "/velmora"));
    Json lastState;
    registry.host().setHandler(
        [&](const QString& method, const std::optional<QString>& argument, int) {
            if (method == QLatin1String("test.state") && argument)
                lastState = Json::parse(argument->toStdString(), nullptr, false);
        });
    const auto ask = [&](int id) {
        lastState = Json();
        registry.host().invoke(id, QStringLiteral("test.state"), std::nullopt);
        waitUntil([&] { return lastState.is_object(); }, 5000);
        return lastState;
    };

    constexpr int kRounds = 5;
    std::vector<double> created, shown, rss;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        int id = 0;
        clock.start();
        registry.showWindow(WindowKey::globalEQ,
                            RvMultiWindowManager::pageData(WindowKey::globalEQ),
                            [&id](int shownId) { id = shownId; });
        if (!waitUntil([&] { return id != 0; }) || id < 0) {
            std::fprintf(stderr, "the window did not open\n");
            return 1;
        }
        created.push_back(clock.nsecsElapsed() / 1e6);
        while (!ask(id).value("visible", false) && clock.elapsed() < 15000) {
        }
        shown.push_back(clock.nsecsElapsed() / 1e6);
        // Resident memory once the window holds the handle (sent a second after creation).
        waitUntil([&] { return !ask(id).value("device", std::string()).empty(); });
        rss.push_back(static_cast<double>(ask(id).value("rssKb", -1L)));
        std::printf("round %d: created %.1f ms, shown %.1f ms, resident %.0f KiB\n", round + 1,
                    created.back(), shown.back(), rss.back());
        registry.closeAllSubWindow();
        waitUntil([&] { return registry.getAllSubWindowsIds().isEmpty(); });
    }
    std::printf("median of %d: created %.1f ms, shown %.1f ms, resident %.0f KiB\n", kRounds,
                median(created), median(shown), median(rss));
    return 0;
}
