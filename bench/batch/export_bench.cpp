// Export of all 240 presets to a temporary folder against a virtual pedal that answers at once:
// how each run ended, its wall time and the process's peak resident memory (reports only).
// Goals: every run ends done with all 240 files; each run within a second, so that the user's
// wait on such a pedal stays short; the peak grows by under 12 MiB, which keeps the main window
// (48 MiB with the preset list) under its goal of 60 MiB while it exports. A run that does not
// end done (the link to the pedal dropped, for example) has no figure: the benchmark says why
// and ends with status 1.

#include "bench_support.h"
#include "common/task/batch/rv_batch_kinds.h"
#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_upload_center.h"
#include "common/usb_tools/rv_device_manager.h"
#include "link_watch.h"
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

constexpr double kRunGoalMs = 1000;
constexpr double kGrowthGoalMiB = 12;

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How a job ended, in words.
const char* outcome(int status) {
    switch (status) {
        case RvJobStatus::running:
            return "still running";
        case RvJobStatus::done:
            return "done";
        case RvJobStatus::timedOut:
            return "timed out";
        case RvJobStatus::refused:
            return "refused";
    }
    return "unknown";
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

    // A drop fails the job under way, and a job started without a device fails at once.
    const bench::LinkWatch link;
    std::vector<int> all(240);
    std::iota(all.begin(), all.end(), 0);
    const long peakBefore = peakKilobytes();
    std::printf("peak memory before: %.1f MiB\n", peakBefore / 1024.0);
    for (int run = 1; run <= 3; ++run) {
        QTemporaryDir dir;
        auto job = RvModelUploadCenter::sharedInstance().addUploadTask(all);
        job->savePath = dir.path();
        QElapsedTimer clock;
        clock.start();
        job->startGetPresets();
        waitFor([&] { return !job->running(); }, 120000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // A job that did not end done has no time to report; its files are no measure either.
        if (job->jobStatus != RvJobStatus::done || !link.held()) {
            char what[96];
            std::snprintf(what, sizeof what, "run %d (%s, %zu of %zu presets written)", run,
                          outcome(job->jobStatus), job->doneMap.size(), all.size());
            return bench::couldNotMeasure("batch_export_bench", what,
                                          link.reason("the export did not end done"));
        }
        const bool whole = job->doneMap.size() == all.size();
        const double growth = (peakKilobytes() - peakBefore) / 1024.0;
        std::printf(
            "run %d: %s, %zu of %zu presets written (goal all: %s), in %.1f ms (%.2f ms "
            "each; %s), peak memory %.1f MiB, %.1f MiB above the start (%s)\n",
            run, outcome(job->jobStatus), job->doneMap.size(), all.size(), bench::met(whole), ms,
            ms / 240.0, bench::under(ms, kRunGoalMs, "ms").c_str(), peakKilobytes() / 1024.0,
            growth, bench::under(growth, kGrowthGoalMiB, "MiB").c_str());
    }
    return 0;
}
