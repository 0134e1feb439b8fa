#pragma once

#include "common/task/batch/rv_batch_kinds.h"

#include <functional>

class QWidget;
class RvPresetListWidget;

// What the preset operations add to a preset column: the IR tab's body, the manage-mode
// toolbar under the list, and what the rows' menu entries and a finished drag do. The column
// asks for them once, when it is built; a part left empty is shown empty or does nothing.
struct PresetListOperationHooks {
    // Makes the body of tab 1, "IR(20)", as a child of the given widget; the column calls it
    // when the tab is first shown.
    std::function<QWidget*(QWidget* parent)> makeIrTab;
    QWidget* toolbar = nullptr;  // shown under the list in manage mode only, 36 high
    // A row menu entry other than Rename: Import, Export, Copy, Paste or Delete, with the
    // row's model index.
    std::function<void(PsOperate, int modelIndex)> operate;
    // A drag that ended with a drop: the dragged row's filtered index and the filtered index
    // of the gap it was dropped into, counted before the row was taken out.
    std::function<void(int oldFilteredIndex, int newFilteredIndex)> reorder;
};

// Made by the preset operations (operations/) for the column being built; the toolbar is made
// as a child of `toolbarParent`, where the column shows it, so that it is not moved into the
// styled window afterwards (moving a built tree makes its style sheets apply anew).
PresetListOperationHooks createPresetListOperations(RvPresetListWidget& column,
                                                    QWidget* toolbarParent);
