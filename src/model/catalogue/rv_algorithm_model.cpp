/*
 * Lookups over a model's knob list, plus the pairing of sync switches with their partners and the
 * re-ranging of a partner when its switch flips. `pairSyncKnobs` must run before
 * `rerangeSyncPartner`, which follows the position that pairing leaves in the named knob's `sync`.
 */
#include "model/catalogue/rv_algorithm_model.h"

RvKnobModelPtr RvAlgorithmModel::getKnobModelWithId(int id) const {
    for (const RvKnobModelPtr& knob : knobs)
        if (knob->ID == id) return knob;
    return nullptr;
}

RvKnobModelPtr RvAlgorithmModel::knobAt(int position) const {
    if (position < 0 || position >= knobs.size()) return nullptr;
    return knobs.at(position);
}

void RvAlgorithmModel::pairSyncKnobs() {
    for (const RvKnobModelPtr& declaring : knobs) {
        // Skips knobs with no sync number (-2 when absent, -1 once given away) and knobs already
        // paired. Example: the knob at position 3 has "Sync" 5, and the knob at position 1 has ID
        // 5; afterwards the knob at 1 holds sync 3 and the knob at 3 holds -1.
        if (declaring->sync < 0 || declaring->paired) continue;
        for (const RvKnobModelPtr& named : knobs) {
            if (named->paired || named->ID != declaring->sync) continue;
            // In this order, so that a knob naming its own number ends with -1.
            named->sync = declaring->position;
            declaring->sync = -1;
            named->paired = declaring->paired = true;
            break;
        }
    }
}

RvKnobModelPtr RvAlgorithmModel::rerangeSyncPartner(int switchPosition, bool on) const {
    const RvKnobModelPtr syncSwitch = knobAt(switchPosition);
    // A knob holding a negative sync, whether unpaired or the declaring side of a pair, has no
    // partner to re-range.
    if (!syncSwitch || syncSwitch->sync < 0) return nullptr;
    const RvKnobModelPtr partner = knobAt(syncSwitch->sync);
    if (!partner) return nullptr;
    // Turning off restores the file's value as well, not the value the partner had before it was
    // turned on.
    if (on)
        partner->setNoteDivisionRange();
    else
        partner->restoreSavedRange();
    return partner;
}
