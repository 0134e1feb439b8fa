#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class RvModelExport;
class RvModelOperate;

// Makes the batch jobs of the preset list. Each preset number (0 to 239) is taken once, in the
// order first given: a selection may name a row twice, and a job must not wait for an entry
// that can never come.
class RvModelUploadCenter {
public:
    static RvModelUploadCenter& sharedInstance();

    // An export job, subscribed to the pedal's export replies; set its `savePath`, then
    // `startGetPresets`.
    std::shared_ptr<RvModelExport> addUploadTask(const std::vector<int>& presetNumbers);
    // A delete (0x05000005) or import (0x10000002) job, subscribed to the pedal's
    // acknowledgements; for an import set its `filePaths`, then `startOperate`.
    std::shared_ptr<RvModelOperate> addOperateTask(const std::vector<int>& presetNumbers,
                                                   std::int32_t operationAddress);

    static std::vector<int> uniquePresetNumbers(const std::vector<int>& presetNumbers);

private:
    RvModelUploadCenter() = default;
};
