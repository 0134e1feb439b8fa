#pragma once

#include "model/catalogue/rv_algorithm_model.h"

#include <functional>
#include <memory>

// The change action of the knob at `position` of `model`. A switch sends 1.0 or 0.0 and then
// re-ranges its sync partner, whose new value is written into the current preset locally; a
// real is sent as it is. The action holds the model weakly: a knob never keeps its own model
// alive, and an action whose catalogue has been replaced still sends.
std::function<void(const RvKnobValue&)> makeKnobChangeAction(const std::weak_ptr<RvAlgorithmModel>& model,
                                                             int position);

// Re-ranges the partner of the sync switch at `switchPosition` and writes the partner's new
// value locally into the slot at the selected chain position.
void changeSyncModelWithSyncIndex(const RvAlgorithmModel& algorithm, int switchPosition, bool on);
