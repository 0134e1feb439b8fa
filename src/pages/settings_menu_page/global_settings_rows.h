#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class GlobalDataStruct;

// The rows of the Global Settings page as data: what each row shows from the global record
// and what it sends (one single setting, 0x11000001, at its sub-address). The page's generic
// code builds, refreshes and sends from this table alone.

// The option lists of the drop-downs; the position of an entry is the value it stands for.
// Entries are the untranslated texts: the row shows their translations.
enum class GlobalItemList {
    none,
    inputMode,
    recMode,
    workingMode,
    bankSelMode,
    exp2Mode,
    midiInSource,
    extFsFunctionNames,
    inputChannel,
    outputChannel,
    clockSource,
};
QStringList globalItems(GlobalItemList list);

struct GlobalSettingRow {
    enum class Kind { switchRow, dropDown, slider, fsFunction };

    const char* label;  // untranslated; also the row's object name
    Kind kind;
    GlobalItemList list;
    int subAddress;
    // The control's state for a record: a switch's on (1) or off (0), a drop-down's position,
    // a slider's value, a footswitch row's function number.
    int (*shown)(const GlobalDataStruct& record);
    // The value sent for the control's state (switch 0/1, position, rounded slider value,
    // function number), given the record the change starts from.
    int (*sent)(const GlobalDataStruct& record, int control);
    // Whether the record lets the row be shown; null: always.
    bool (*visible)(const GlobalDataStruct& record) = nullptr;
};

// One line of a section: one row, or two side by side.
struct GlobalSettingLine {
    std::vector<GlobalSettingRow> rows;
};

struct GlobalSettingSection {
    const char* title;  // untranslated
    std::vector<GlobalSettingLine> lines;
};

// The five sections, top to bottom.
const std::vector<GlobalSettingSection>& globalSettingSections();

// A list entry of the record, 0 when the list is shorter: records from another process or from
// the pedal may carry short lists.
int entryOf(const std::vector<int>& list, std::size_t index);
