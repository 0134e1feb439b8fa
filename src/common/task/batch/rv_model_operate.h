#pragma once

#include "common/task/batch/rv_batch_job.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

struct RvOperateEvent;

// Deletes presets, or imports preset files into chosen slots, one step at a time: each step is
// sent when the pedal has acknowledged the previous one (0x17000000 naming the step's address).
// Announced on the bus as std::shared_ptr<RvModelOperate>.
class RvModelOperate : public RvBatchJob {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeout{3000};
    static constexpr std::int32_t kDeleteAddress = 0x05000005;
    static constexpr std::int32_t kImportAddress = 0x10000002;

    // Step position -> "done".
    std::map<int, QString> doneMap;
    // kDeleteAddress or kImportAddress.
    const std::int32_t operationAddress;
    // For an import: the file for each target, paired with `presetNumbers` by position; set
    // before the start.
    QStringList filePaths;
    // The import file that was refused (status -2).
    QString refusedFile;

    bool isImport() const { return operationAddress == kImportAddress; }

    // Starts the first step. An import first checks every file and sends nothing when one of
    // them is refused.
    void startOperate();
    // Sends the request of the step at `jobIndex`.
    void goNext();
    // True when the job is done (status 1), or when every step is; then it sets status 1.
    bool checkAllDone();
    // One acknowledgement from the pedal.
    void checkTask(const RvOperateEvent& event);
    // Whether the job may have changed the pedal's slot `preset`: a step for it was done, or
    // the job timed out waiting for that step's acknowledgement (the pedal may have carried it
    // out all the same).
    bool reached(int preset) const;

protected:
    void announce() override;

private:
    friend class RvModelUploadCenter;
    RvModelOperate(std::vector<int> numbers, std::int32_t address);

    bool checkFilesBeforeSending();
};
