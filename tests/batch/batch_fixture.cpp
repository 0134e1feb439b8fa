/*
 * Starts one virtual pedal process for the whole suite, after the application, catalogue and
 * device model are installed. Each helper then drives the preset model or the batch upload centre
 * and spins the event loop with waitFor until that work ends. SetUp waits up to 8 s for the device
 * manager to report a current device and rereads the preset list, so every test starts from what
 * the pedal holds. TearDown clears the two dialog hooks that tests install.
 */
#include "batch/batch_fixture.h"

#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_preset_file.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "common/task/batch/rv_model_upload_center.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

QCoreApplication& app() {
    return testApplication("batch_pedal_test");
}

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

}  // namespace

template <class Job>
Announcements<Job>::Announcements(const std::shared_ptr<Job>& job) {
    // The bus carries the announcements of every job of this type. Only the job given at
    // construction is kept, compared by its raw pointer. Each entry records the size of doneMap
    // and the status at the moment of the announcement.
    GlobalEventBus::instance().subscribe<std::shared_ptr<Job>>(
        &context_, [this, raw = job.get()](const std::shared_ptr<Job>& j) {
            if (j.get() == raw) list.push_back({j->doneMap.size(), j->jobStatus});
        });
}

// Explicit instantiations for the two job types the tests watch, needed because the constructor is
// defined here and not in the header.
template class Announcements<RvModelExport>;
template class Announcements<RvModelOperate>;

void BatchPedal::SetUpTestSuite() {
    app();
    RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    installCatalogueLookup();
    installDeviceModel();
    pedal = new PedalProcess();
    pedal->exportSocket();
    // SetUp relies on the scan started here to find the pedal as the current device.
    RvDeviceManager::instance().startScanTimer();
}

void BatchPedal::TearDownTestSuite() {
    delete pedal;
    pedal = nullptr;
}

void BatchPedal::SetUp() {
    ASSERT_TRUE(
        waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 8000))
        << pedal->log();
    ASSERT_TRUE(reloadList());
}

void BatchPedal::TearDown() {
    RvBatchDialogs::askUserIrExport() = {};
    RvBatchDialogs::showExportWriteFailed() = {};
}

bool BatchPedal::reloadList() {
    bool done = false, ok = false;
    model().startLoadPresetList([&](bool result) {
        done = true;
        ok = result;
    });
    // Succeeds only if the load callback ran before waitFor gave up, reported success, and the
    // list holds all 240 slots.
    return waitFor([&] { return done; }) && ok && model().presetList->size() == 240;
}

QString BatchPedal::name(int presetNumber) {
    return (*model().presetList)[presetNumber].name;
}

std::shared_ptr<RvModelExport> BatchPedal::exportTo(const QString& folder,
                                                    const std::vector<int>& numbers) {
    auto job = RvModelUploadCenter::sharedInstance().addUploadTask(numbers);
    job->savePath = folder;
    job->startGetPresets();
    // The result of the wait is ignored: on a time-out the job comes back still running, and
    // callers judge it by jobStatus.
    waitFor([&] { return !job->running(); }, 60000);
    return job;
}

std::shared_ptr<RvModelOperate> BatchPedal::operate(const std::vector<int>& numbers,
                                                    std::int32_t address,
                                                    const QStringList& files) {
    auto job = RvModelUploadCenter::sharedInstance().addOperateTask(numbers, address);
    job->filePaths = files;
    job->startOperate();
    waitFor([&] { return !job->running(); }, 60000);
    return job;
}

std::vector<std::uint8_t> BatchPedal::presetBytes(const QString& file) {
    // A file that cannot be read or parsed yields an empty vector, which tests check for.
    return RvPresetFile::readPresetFileTextForm(file).value_or(std::vector<std::uint8_t>{});
}
