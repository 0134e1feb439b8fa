/*
 * Runs a delete or import job. startOperate checks the operation and, for an import, every file,
 * then goNext sends one request and the guard starts. Each batch acknowledgement on the bus
 * reaches checkTask, which records the step, advances jobIndex and sends the next request. When
 * doneMap has an entry for every target, the job settles as done and is announced. A request that
 * cannot be sent fails the job at once instead of waiting for the time-out.
 */
#include "common/task/batch/rv_model_operate.h"

#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_preset_file.h"
#include "common/task/batch/rv_batch_kinds.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"

#include <QDebug>

namespace {

// The address an acknowledgement names: its first four bytes, little-endian.
std::optional<std::int32_t> acknowledgedAddress(const std::vector<std::uint8_t>& data) {
    // Shorter data names no address; std::nullopt never equals operationAddress, so such an
    // acknowledgement is ignored.
    if (data.size() < 4) return std::nullopt;
    // For example, bytes 02 00 00 10 give 0x10000002, the import address.
    return static_cast<std::int32_t>(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                     std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
}

}  // namespace

RvModelOperate::RvModelOperate(std::vector<int> numbers, std::int32_t address)
    : RvBatchJob(std::move(numbers), kTimeout), operationAddress(address) {
    GlobalEventBus::instance().subscribe<RvOperateEvent>(
        this, [this](const RvOperateEvent& e) { checkTask(e); });
}

void RvModelOperate::announce() {
    GlobalEventBus::instance().fire(std::static_pointer_cast<RvModelOperate>(shared_from_this()));
}

void RvModelOperate::startOperate() {
    if (!running()) return;
    keepAliveUntilEnded();
    jobIndex = 0;
    // Any other address has no request to send, so the job ends at once with the time-out status.
    if (operationAddress != kDeleteAddress && !isImport()) {
        qDebug() << "batch job: nothing to do for operation" << Qt::hex << operationAddress;
        fail(RvJobStatus::timedOut);
        return;
    }
    // A refused file has already failed and announced the job, so nothing more happens here.
    if (isImport() && !checkFilesBeforeSending()) return;
    if (checkAllDone()) {  // nothing to do
        announce();
        return;
    }
    goNext();
    // goNext may fail the job; the guard starts only while the job is still running.
    if (running()) timeoutTimer.start();
}

bool RvModelOperate::checkFilesBeforeSending() {
    // Each target needs its file; targets without one are not touched.
    if (filePaths.size() < qsizetype(presetNumbers.size())) {
        qDebug() << "import: only" << filePaths.size() << "files for" << presetNumbers.size()
                 << "targets";
        presetNumbers.resize(std::size_t(filePaths.size()));
    }
    // Every file is checked before the first request, so a bad third file means nothing at all is
    // sent.
    for (std::size_t i = 0; i < presetNumbers.size(); ++i) {
        const QString& path = filePaths[qsizetype(i)];
        if (RvPresetFile::checkFile(path) != RvPresetFile::Check::Ok) {
            qDebug().noquote() << "import: refused" << path;
            refusedFile = path;
            fail(RvJobStatus::refused);
            return false;
        }
    }
    return true;
}

void RvModelOperate::goNext() {
    if (!running() || jobIndex >= int(presetNumbers.size())) return;
    auto& model = RvModelPresetControl::sharedInstance();
    const int target = presetNumbers[std::size_t(jobIndex)];
    const bool sent =
        isImport() ? model.importPreset(filePaths[jobIndex], target) : model.deletePreset(target);
    if (sent) return;
    // Nothing was sent, so no answer will come: fail now instead of at the time-out.
    if (!RvDeviceManager::instance().getCurrentDevice()) {
        qDebug() << "batch step: no device";
        fail(RvJobStatus::timedOut);
    } else if (isImport()) {
        refusedFile = filePaths[jobIndex];
        fail(RvJobStatus::refused);
    } else {
        fail(RvJobStatus::timedOut);
    }
}

bool RvModelOperate::checkAllDone() {
    // Once the job is done this returns true at once, without counting doneMap again.
    if (jobStatus == RvJobStatus::done) return true;
    if (doneMap.size() < presetNumbers.size()) return false;
    settle(RvJobStatus::done);
    return true;
}

void RvModelOperate::checkTask(const RvOperateEvent& event) {
    if (!running() || checkAllDone()) return;
    // Only the pedal's batch acknowledgement of this job's own operation completes a step; an
    // IR write acknowledgement or one for the other operation leaves the step waiting.
    if (event.code != RvAddress::batchAck || acknowledgedAddress(event.data) != operationAddress)
        return;
    // A delete also resets the slot's name, and sets its style to "-", in the shared preset list;
    // targets beyond the list are left alone.
    if (!isImport()) {
        auto& list = *RvModelPresetControl::sharedInstance().presetList;
        const int target = presetNumbers[std::size_t(jobIndex)];
        if (target < list.size()) {
            list[target].name = QStringLiteral("Velmora");
            list[target].style = QStringLiteral("-");
        }
    }
    // Entries are keyed by step position, not by preset number; reached maps each position back to
    // its preset.
    doneMap[jobIndex] = QStringLiteral("done");
    ++jobIndex;
    timeoutTimer.stop();
    if (!checkAllDone()) {
        goNext();
        if (!running()) return;  // already announced
        // The guard restarts only when the next request was sent; a failed goNext has already
        // announced the job.
        timeoutTimer.start();
    }
    announce();
}

bool RvModelOperate::reached(int preset) const {
    for (const auto& [step, done] : doneMap)
        if (step >= 0 && std::size_t(step) < presetNumbers.size() &&
            presetNumbers[std::size_t(step)] == preset)
            return true;
    // Only a time-out counts the unanswered step in flight; a refused file or a running job does
    // not.
    return jobStatus == RvJobStatus::timedOut && jobIndex >= 0 &&
           std::size_t(jobIndex) < presetNumbers.size() &&
           presetNumbers[std::size_t(jobIndex)] == preset;
}
