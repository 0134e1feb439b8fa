// IR import of 20 files against a virtual pedal that answers at once, through the real device
// library: wall time of a whole import (from the start call to "Import Success"), for files
// sent as they are and for files the library converts first. Reports only; the goal is the 20
// files within a second, so that the user's wait on a pedal that answers at once stays short.
// When an import does not succeed (the link to the pedal dropped, for example), the figure is
// not printed: the benchmark says why and ends with status 1.

#include "bench_support.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/rv_task_manager.h"
#include "common/usb_tools/rv_device_manager.h"
#include "link_watch.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "support/pedal_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 20;
constexpr int kRounds = 5;
constexpr double kGoalMs = 1000;

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool writeWav(const QString& path, int rate, int format, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i) samples.push_back((i % 64 - 32) << 24);
    sf_write_int(f, samples.data(), frames);
    sf_close(f);
    return true;
}

// Milliseconds of one import of the files, or -1 when it did not succeed within 30 s or the link
// to the pedal dropped meanwhile (the import then ends without success).
double importOnce(const QStringList& paths, const bench::LinkWatch& link) {
    QList<int> dests;
    QList<QByteArray> bytes;
    QStringList names;
    for (int i = 0; i < paths.size(); ++i) {
        dests << i;
        QFile f(paths[i]);
        f.open(QIODevice::ReadOnly);
        bytes << f.readAll();
        names << QStringLiteral("bench%1.wav").arg(i);
    }
    bool done = false;
    IrImportUi ui;
    ui.showSuccess = [&done](const QString&) { done = true; };
    QElapsedTimer clock;
    clock.start();
    IR_ImportTask::MODELMNAGE_StartIrImport(dests, paths, bytes, names, ui);
    const bool ok = waitFor(
        [&] { return link.dropped() || (done && RvTaskMangager::instance().taskQueue().empty()); },
        30000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return ok && link.held() ? ms : -1;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf(
        "%-34s median %8.1f ms  min %8.1f ms  max %8.1f ms  (%d files, %zu rounds; "
        "median %s)\n",
        what, median, ms.front(), ms.back(), kFiles, ms.size(),
        bench::under(median, kGoalMs, "ms").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    PedalProcess pedal;
    pedal.exportSocket();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setenv("TMPDIR", QFile::encodeName(dir.path()).constData(), 1);
    RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    installCatalogueLookup();
    installDeviceModel();
    RvDeviceManager::instance().startScanTimer();
    if (!waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 10000)) {
        std::fprintf(stderr, "ir_import_bench: no pedal connected\n");
        return 1;
    }
    // The start delay is the IR manager's pause before the first file, not the transfer.
    IR_ImportTask::setTimings({0, 5000});

    QStringList ready, converted;
    for (int i = 0; i < kFiles; ++i) {
        ready << dir.filePath(QStringLiteral("ready%1.wav").arg(i));
        converted << dir.filePath(QStringLiteral("convert%1.wav").arg(i));
        if (!writeWav(ready.last(), 44100, SF_FORMAT_PCM_24, 2000) ||
            !writeWav(converted.last(), 48000, SF_FORMAT_PCM_16, 2000)) {
            std::fprintf(stderr, "ir_import_bench: cannot write the files\n");
            return 1;
        }
    }
    const bench::LinkWatch link;
    for (const auto& [what, paths] : {std::pair{"24-bit 44100 Hz mono, sent as is", ready},
                                      std::pair{"16-bit 48000 Hz, converted", converted}}) {
        std::fprintf(stderr, "ir_import_bench: importing %d files, %s, %d rounds\n", kFiles, what,
                     kRounds);
        std::vector<double> ms;
        for (int r = 0; r < kRounds; ++r) {
            const double t = importOnce(paths, link);
            if (t < 0)
                return bench::couldNotMeasure("ir_import_bench",
                                              (std::string("the import (") + what + ")").c_str(),
                                              link.reason("an import did not finish"));
            ms.push_back(t);
        }
        report(what, ms);
    }
    return 0;
}
