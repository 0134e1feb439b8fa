/*
 * Builds export and operate jobs through their private constructors, after filtering the preset
 * numbers, and returns them in shared pointers.
 */
#include "common/task/batch/rv_model_upload_center.h"

#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_operate.h"

#include <QDebug>

#include <algorithm>
#include <bitset>

RvModelUploadCenter& RvModelUploadCenter::sharedInstance() {
    static RvModelUploadCenter center;
    return center;
}

std::vector<int> RvModelUploadCenter::uniquePresetNumbers(const std::vector<int>& presetNumbers) {
    // One bit per preset number marks what has been taken; for example, {3, 7, 3, 240, -1} gives
    // {3, 7}, and 240 and -1 are logged.
    std::bitset<240> seen;
    std::vector<int> unique;
    for (int n : presetNumbers) {
        if (n < 0 || n >= 240) {
            qDebug() << "batch job: no preset number" << n;
            continue;
        }
        if (!seen.test(std::size_t(n))) unique.push_back(n);
        seen.set(std::size_t(n));
    }
    return unique;
}

std::shared_ptr<RvModelExport> RvModelUploadCenter::addUploadTask(
    const std::vector<int>& presetNumbers) {
    // The job is wrapped in a shared pointer at once, because it calls shared_from_this when it is
    // started and announced.
    return std::shared_ptr<RvModelExport>(new RvModelExport(uniquePresetNumbers(presetNumbers)));
}

std::shared_ptr<RvModelOperate> RvModelUploadCenter::addOperateTask(
    const std::vector<int>& presetNumbers, std::int32_t operationAddress) {
    // An unknown address is only logged here; the job is still made and fails when it is started.
    if (operationAddress != RvModelOperate::kDeleteAddress &&
        operationAddress != RvModelOperate::kImportAddress)
        qDebug() << "batch job: unknown operation" << Qt::hex << operationAddress;
    return std::shared_ptr<RvModelOperate>(
        new RvModelOperate(uniquePresetNumbers(presetNumbers), operationAddress));
}
