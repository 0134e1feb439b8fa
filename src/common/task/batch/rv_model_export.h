#pragma once

#include "common/task/batch/rv_batch_job.h"
#include "common/task/batch/rv_batch_kinds.h"

#include <QString>
#include <QStringList>

#include <map>

struct RvPresetExportEvent;

// Exports presets to ".prst" files in a folder, one after the other: requests a preset's bytes,
// writes them when the pedal sends them, requests the next. Presets that use a user IR slot are
// exported or skipped as the user answers once per job. Announced on the bus as
// std::shared_ptr<RvModelExport>.
class RvModelExport : public RvBatchJob {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeout{15000};

    // Preset number -> the path of its file, also for a preset that was skipped or whose file
    // could not be written.
    std::map<int, QString> doneMap;
    // The folder chosen by the user; set before the start.
    QString savePath;
    // True until a file has been written whole.
    bool nothingWritten = true;
    PsExportIrOperate irOperate = psExportIrNone;
    // The files that could not be written, in order.
    QStringList failedFiles;

    // Requests the first preset and starts the guard.
    void startGetPresets();
    // True when every preset has its entry; then the job is done (status 1 unless it failed).
    bool checkExportAllDone();
    // One export step for the pedal's bytes of the preset at `jobIndex`.
    void checkExportTask(const RvPresetExportEvent& event);
    void exportPresetTask(const QString& label, const RvPresetExportEvent& event,
                          bool jumpExport = false);

    // True while the user-IR question waits for its answer (no guard runs meanwhile).
    bool questionOpen() const { return questionOpen_; }

    static QString userIrQuestionText();
    static QString writeFailedText();

protected:
    void announce() override;

private:
    friend class RvModelUploadCenter;
    explicit RvModelExport(std::vector<int> numbers);

    void onExportEvent(const RvPresetExportEvent& event);
    void requestCurrent();
    void reportWriteFailures();

    bool questionOpen_ = false;
};
