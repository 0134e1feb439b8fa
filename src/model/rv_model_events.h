#pragma once

#include <cstdint>
#include <vector>

// An acknowledgement from the pedal for the bulk jobs: `code` is the reply's address
// (0x14000003 for a user IR block, 0x17000000 for a batch step, whose first four bytes are the
// acknowledged address), `data` the reply's bytes as received.
struct RvOperateEvent {
    std::int64_t code = 0;
    std::vector<std::uint8_t> data;
};

// The bytes of one preset that the pedal sent for an export: `presetIndex` 0..239, `data` the
// preset's chunk stream.
struct RvPresetExportEvent {
    int presetIndex = 0;
    std::vector<std::uint8_t> data;
};

// The current preset became another one: the pedal announced a switch, a preset record replaced
// the current one, or (in a settings window) the main window said so. Whatever the user began
// for the preset before (a typed value, an open confirmation) must not reach this one.
struct RvPresetChangedEvent {
    std::uint64_t generation = 0;  // RvModelPresetControl::presetGeneration() from now on
};

// A preset change's wait began or ended (RvModelPresetControl::presetChangePending): the edits
// of the preset shown are held meanwhile.
struct RvPresetChangeWaitEvent {
    bool pending = false;
};
