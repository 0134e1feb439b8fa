/*
 * Holds one tick flag per slot and the file count they are matched against. toggleRow and
 * setAllSelect are the only ways to change the flags, and both keep the user's ticks from going
 * past the file count.
 */
#include "rv_components/alerts/slot_selection.h"

SlotSelection::SlotSelection(QList<bool> flags, int fileCount, bool followAllSelect)
    : flags_(std::move(flags)), fileCount_(fileCount), followAllSelect_(followAllSelect) {}

QList<int> SlotSelection::getSelectLocation() const {
    QList<int> ticked;
    for (int i = 0; i < flags_.size(); ++i)
        if (flags_[i]) ticked << i;
    return ticked;
}

int SlotSelection::getSelectLenght() const {
    return int(flags_.count(true));
}

bool SlotSelection::toggleRow(int slot, bool value) {
    if (slot < 0 || slot >= flags_.size()) return false;
    // "At least as many": preselected presets may outnumber the files, and the list must not
    // grow further then.
    if (value && !flags_[slot] && getSelectLenght() >= fileCount_) return false;
    flags_[slot] = value;
    if (followAllSelect_) allSelect_ = getSelectLenght() == fileCount_;
    return true;
}

void SlotSelection::setAllSelect(bool flag) {
    allSelect_ = flag;
    if (!flag) {
        flags_.fill(false);
        return;
    }
    int ticked = getSelectLenght();
    // For example, flags [no, yes, no, no] with 2 files: slot 0 is ticked and the loop stops,
    // giving [yes, yes, no, no].
    for (int i = 0; i < flags_.size() && ticked < fileCount_; ++i) {
        if (flags_[i]) continue;
        flags_[i] = true;
        ++ticked;
    }
}
