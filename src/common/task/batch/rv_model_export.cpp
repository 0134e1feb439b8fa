/*
 * Runs an export job. startGetPresets sends the first request and starts the guard. Each export
 * reply from the bus goes to onExportEvent, which filters it, and then to checkExportTask, which
 * decides how to handle a user IR. exportPresetTask writes or skips the file, records the preset
 * in doneMap and requests the next one. Once every preset has its entry, checkExportAllDone
 * settles the job and reports any write failures. While the user IR question is open the guard is
 * stopped and replies are ignored; the answer arrives through a weak pointer.
 */
#include "common/task/batch/rv_model_export.h"

#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_export_names.h"
#include "common/files/rv_preset_file.h"
#include "common/l10n/rv_localizations.h"
#include "common/l10n/rv_translator.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"

#include <QDebug>

#include <algorithm>

namespace {

// The export reply is parsed with its own dimensions; the program-wide ones stay as they are.
// A reply that does not parse is exported as it came: its file is refused when imported.
bool usesUserIr(const std::vector<std::uint8_t>& bytes) {
    // A null result means the bytes did not parse; such a preset counts as having no user IR.
    const auto preset = RvModelPreset::fromBytes(bytes);
    if (!preset) return false;
    const auto& algorithms = preset->slot.effectSlotAlgro;
    // Only the first slotCount entries are checked, clamped to the vector size, and a negative
    // slotCount becomes zero. For example, 8 algorithms with slotCount 5 checks 5 entries, and
    // slotCount -1 checks none.
    const auto slotCount =
        std::min(algorithms.size(), std::size_t(std::max(0, preset->dims().slotCount)));
    return std::any_of(algorithms.begin(), algorithms.begin() + std::ptrdiff_t(slotCount),
                       [](int algorithm) { return isUserIrAlgorithm(algorithm); });
}

QString presetName(int presetNumber) {
    // A number outside the shared preset list gives an empty name.
    const auto& list = *RvModelPresetControl::sharedInstance().presetList;
    return presetNumber >= 0 && presetNumber < list.size() ? list[presetNumber].name : QString();
}

}  // namespace

RvModelExport::RvModelExport(std::vector<int> numbers) : RvBatchJob(std::move(numbers), kTimeout) {
    GlobalEventBus::instance().subscribe<RvPresetExportEvent>(
        this, [this](const RvPresetExportEvent& e) { onExportEvent(e); });
}

QString RvModelExport::userIrQuestionText() {
    return rvTr("The presets you selected contain 3rd party IR files, which won't be exported.");
}

QString RvModelExport::writeFailedText() {
    return rvTr(RvMessages::exportWriteFailed);
}

void RvModelExport::announce() {
    // The job is fired as a pointer of the derived type, so listeners subscribed to RvModelExport
    // receive it; the job must already be owned by a shared pointer.
    GlobalEventBus::instance().fire(std::static_pointer_cast<RvModelExport>(shared_from_this()));
}

void RvModelExport::startGetPresets() {
    if (!running()) return;
    // The job holds itself before any request, so the caller may drop its pointer.
    keepAliveUntilEnded();
    irOperate = psExportIrNone;
    jobIndex = 0;
    // An empty list finishes at once: doneMap size 0 is not below 0, so the job settles as done
    // and is announced without any request.
    if (checkExportAllDone()) {  // nothing to export
        announce();
        return;
    }
    requestCurrent();
}

void RvModelExport::requestCurrent() {
    // A false return means no request went out and no reply will come, so the job fails now rather
    // than after 15 s.
    if (!RvModelPresetControl::sharedInstance().requestPresetExportWithIndex(
            presetNumbers[jobIndex])) {
        qDebug() << "export: no device to ask for preset" << presetNumbers[jobIndex];
        fail(RvJobStatus::timedOut);
        return;
    }
    // The guard restarts for each request; if it expires, the base class fails the job.
    timeoutTimer.start();
}

bool RvModelExport::checkExportAllDone() {
    // Completion is counted by entries, not by position: with 3 targets, the job is done when the
    // third entry lands.
    if (doneMap.size() < presetNumbers.size()) return false;
    // This is read before settle, so write failures are reported only on the change to done, not
    // on any call after the end.
    const bool wasRunning = running();
    settle(RvJobStatus::done);
    irOperate = psExportIrNone;
    if (wasRunning) reportWriteFailures();
    return true;
}

void RvModelExport::onExportEvent(const RvPresetExportEvent& event) {
    // Replies are dropped while the question is open, so no reply is filed before the answer;
    // checkExportAllDone also stops a job that has already finished.
    if (!running() || questionOpen_ || checkExportAllDone()) return;
    // Only the answer to the request in flight counts; a late answer to an earlier request
    // (of this job or of one that timed out) would file the wrong preset.
    if (event.presetIndex != presetNumbers[jobIndex]) {
        qDebug() << "export: ignored the bytes of preset" << event.presetIndex
                 << "while waiting for" << presetNumbers[jobIndex];
        return;
    }
    checkExportTask(event);
}

void RvModelExport::checkExportTask(const RvPresetExportEvent& event) {
    if (!running()) return;
    // The label is built from the preset's own number, which matches the number in flight after
    // the filter above.
    const QString label = presetFileLabel(event.presetIndex, presetName(event.presetIndex));
    // The preset is written at once when it has no user IR or the user already chose Continue; for
    // example, a second IR preset after Continue is written without asking.
    if (!usesUserIr(event.data) || irOperate == psExportIrContinue) {
        exportPresetTask(label, event);
        return;
    }
    // After Cancel, each later IR preset is recorded as skipped and no file is written.
    if (irOperate == psExportIrJump) {
        exportPresetTask(label, event, true);
        return;
    }
    // No guard while the user thinks it over; the answer holds for every later preset.
    timeoutTimer.stop();
    questionOpen_ = true;
    // The callback holds only a weak pointer and checks questionOpen_, so an answer to a job that
    // has gone, or a second answer, does nothing.
    std::weak_ptr<RvBatchJob> weak = weak_from_this();
    RvBatchDialogs::ask(rvTr("Export Preset"), userIrQuestionText(),
                        [weak, label, event](bool continueExport) {
                            auto job = std::static_pointer_cast<RvModelExport>(weak.lock());
                            if (!job || !job->questionOpen_) return;
                            job->questionOpen_ = false;
                            if (!job->running()) return;  // the device went away meanwhile
                            job->irOperate = continueExport ? psExportIrContinue : psExportIrJump;
                            job->exportPresetTask(label, event, !continueExport);
                        });
}

void RvModelExport::exportPresetTask(const QString& label, const RvPresetExportEvent& event,
                                     bool jumpExport) {
    if (!running()) return;
    // When no file name is returned, a path is built from the folder and the label, so doneMap and
    // failedFiles still name a file.
    const std::optional<QString> file = getSaveFileWithSavePath(savePath, label);
    const QString path = file.value_or(savePath + QLatin1Char('/') + label + ".prst");
    // A skipped preset writes nothing and is counted neither as written nor as failed.
    if (!jumpExport) {
        if (file && RvPresetFile::exportPresetToFilePath(*file, event.data)) {
            nothingWritten = false;
        } else {
            qWarning().noquote() << "export: could not write" << path;
            failedFiles << path;
        }
    }
    // Entries are keyed by preset number; the upload center makes the numbers unique, so each step
    // adds exactly one entry.
    doneMap[event.presetIndex] = path;
    ++jobIndex;
    // The guard stops here; requestCurrent starts it again, and after the last preset it stays
    // stopped.
    timeoutTimer.stop();
    if (!checkExportAllDone()) {
        requestCurrent();
        // When requestCurrent failed, fail has already announced the job; returning here avoids a
        // second announcement.
        if (!running()) return;  // already announced
    }
    // An announcement follows every step, including the last one, after which the job reads as
    // done.
    announce();
}

void RvModelExport::reportWriteFailures() {
    // A single notice covers all failures and is given once the job is done.
    if (failedFiles.isEmpty()) return;
    RvBatchDialogs::tell(rvTr("Export Preset"), writeFailedText());
}
