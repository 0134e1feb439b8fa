#pragma once

#include <cstdint>

// The user's answer to the question asked when an exported preset uses a user IR slot; it holds
// for the rest of the job.
enum PsExportIrOperate {
    psExportIrNone = 0,      // not asked yet
    psExportIrJump = 1,      // skip the presets that use a user IR
    psExportIrContinue = 2,  // export them anyway; the IR itself is not part of the file
};

// The operations of a preset row's menu; 3 is not used.
enum PsOperate {
    ImportPreset = 0,
    ExportPreset = 1,
    DeletePreset = 2,
    copyPreset = 4,
    pastePreset = 5,
};

// The outcome of a batch job, read by whoever shows its progress.
namespace RvJobStatus {
inline constexpr int running = 0;
inline constexpr int done = 1;
inline constexpr int timedOut = -1;  // also: the device went away, or nothing could be sent
inline constexpr int refused = -2;   // an import file was refused; nothing of it was sent
}  // namespace RvJobStatus

// The 20 algorithm numbers of the user IR slots, 0x0A100000 to 0x0A100013.
constexpr bool isUserIrAlgorithm(std::int64_t algorithm) {
    return algorithm > 0x0A0FFFFF && algorithm < 0x0A100014;
}
