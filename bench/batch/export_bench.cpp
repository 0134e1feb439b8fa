// Export of all 240 presets to a temporary folder against a virtual pedal that answers at once:
// wall time of each run and the process's peak resident memory (reports only).

#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_upload_center.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "support/pedal_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <numeric>

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    installCatalogueLookup();
    installDeviceModel();
    PedalProcess pedal;
    pedal.exportSocket();
    RvDeviceManager::instance().startScanTimer();
    if (!waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 10000)) {
        std::fprintf(stderr, "export_bench: no pedal\n%s\n", pedal.log().c_str());
        return 1;
    }
    bool listed = false;
    RvModelPresetControl::sharedInstance().startLoadPresetList([&](bool) { listed = true; });
    waitFor([&] { return listed; }, 5000);

    std::vector<int> all(240);
    std::iota(all.begin(), all.end(), 0);
    std::printf("peak memory before: %ld KiB\n", peakKilobytes());
    for (int run = 1; run <= 3; ++run) {
        QTemporaryDir dir;
        auto job = RvModelUploadCenter::sharedInstance().addUploadTask(all);
        job->savePath = dir.path();
        QElapsedTimer clock;
        clock.start();
        job->startGetPresets();
        waitFor([&] { return !job->running(); }, 120000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::printf(
            "run %d: status %d, %zu presets in %.1f ms (%.2f ms each), peak memory %ld KiB\n", run,
            job->jobStatus, job->doneMap.size(), ms, ms / 240.0, peakKilobytes());
    }
    return 0;
}
