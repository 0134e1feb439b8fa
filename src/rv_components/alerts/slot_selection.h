#pragma once

#include <QList>

// Which slots of a list are ticked for as many files as were chosen: the rules the IR manager
// and the preset import dialog share. The number of ticked slots never grows past the number
// of files by the user's ticks; only ticks given at the start (preselected presets) can
// exceed it.
class SlotSelection {
public:
    // `followAllSelect`: a row's tick sets the all-select flag to "as many ticked as files"
    // (the IR manager); otherwise rows leave the flag alone (the preset import dialog).
    SlotSelection(QList<bool> flags, int fileCount, bool followAllSelect);

    const QList<bool>& flags() const { return flags_; }
    int fileCount() const { return fileCount_; }
    bool allSelect() const { return allSelect_; }
    // The ticked slots, ascending.
    QList<int> getSelectLocation() const;
    int getSelectLenght() const;
    // "Import" may be pressed: at least as many ticked as files.
    bool importEnabled() const { return getSelectLenght() >= fileCount_; }

    // A row asks for `value`. False (and nothing changes) when it asks for a tick while as many
    // slots as files are ticked already.
    bool toggleRow(int slot, bool value);
    // All select on: ticks unticked slots from the first until as many as files are ticked;
    // off: unticks every slot.
    void setAllSelect(bool flag);

private:
    QList<bool> flags_;
    int fileCount_;
    bool followAllSelect_;
    bool allSelect_ = false;
};
