#include "pages/main_window/preset_list/preset_list_operations.h"

// Stand-in until the preset operations are in place: an empty IR tab, no toolbar, and menu
// entries that do nothing.
PresetListOperationHooks createPresetListOperations(RvPresetListWidget&) {
    return {};
}
