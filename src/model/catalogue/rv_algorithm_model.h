#pragma once

#include "model/catalogue/rv_knob_model.h"

#include <QList>
#include <QString>

#include <memory>

using RvKnobModelPtr = std::shared_ptr<RvKnobModel>;

// One model (algorithm) of a module category with its knobs in file order.
class RvAlgorithmModel {
public:
    QString name;
    QString type;  // the classify value of the model list's filter, blanks trimmed
    QString descriptionEN;
    QString descriptionCN;
    QString paraEN;
    QString paraCN;
    int fxid = 0;  // the algorithm number a preset slot holds
    QList<RvKnobModelPtr> knobs;

    // The first knob with that parameter number, or none.
    RvKnobModelPtr getKnobModelWithId(int id) const;
    // The knob at that place in the list, or none.
    RvKnobModelPtr knobAt(int position) const;

    // Matches sync switches and their partners: a knob whose "Sync" names a parameter number
    // is paired with the first unpaired knob of that number (itself included); the named knob
    // then holds the declaring knob's position and the declaring knob -1.
    void pairSyncKnobs();

    // Re-ranges the partner of the sync switch at `switchPosition`: note divisions when `on`,
    // the file's range otherwise. Gives the partner, or none when that knob is no sync switch.
    RvKnobModelPtr rerangeSyncPartner(int switchPosition, bool on) const;
};

using RvAlgorithmModelPtr = std::shared_ptr<RvAlgorithmModel>;
