#pragma once

#include "model/records/rv_model_preset.h"

#include <optional>
#include <vector>

// Operations on one preset's chain and parameters that send nothing. The device model calls
// them with its current preset (nullptr when there is none, which gives the "none" results
// below). Every position, slot id and parameter number is checked against the preset's own
// dimensions and the actual list sizes, so a short list (a preset from the JSON form has no
// parameter values) reads as empty and is never written past its end.

// Slot id at a chain position; -1 when the position is empty or outside the chain.
int slotIdAtPosition(const RvModelPreset* preset, int position);

// Module number at a chain position; -1 when empty.
int getModuleIdWithIndex(const RvModelPreset* preset, int position);
// Algorithm number at a chain position; 0 when empty.
int getAlgroNumberWithIndex(const RvModelPreset* preset, int position);
// True when the slot at a chain position is on (state 1).
bool getModuleSwitchWithIndex(const RvModelPreset* preset, int position);
// Chain position holding the slot id; -1 when negative, above N or not in the chain.
int getSlotIndexWithId(const RvModelPreset* preset, int slotId);
// The P parameter values of a slot; none outside 0..N-1 or when they are not all there.
std::optional<std::vector<double>> getAlgParams(const RvModelPreset* preset, int slotId);

// params[slot x P + parameter] := value, when both lie within the preset.
void algKnobChangeSyncValueWithSlotID(RvModelPreset* preset, int slotId, int parameter,
                                      double value);
// The same for the slot at a chain position (the one selected in the effect chain).
void algKnobChangeSyncValue(RvModelPreset* preset, int position, int parameter, double value);

// Chooses an algorithm for a slot locally: the model's sync partners get their saved ranges
// back, then `setCurretAlgID`.
void setSelectAlgor(RvModelPreset* preset, int slotId, int module, int algorithm);
// effectSlotAlgro[slot] := algorithm, then the model's defaults; false outside 0..N-1.
bool setCurretAlgID(RvModelPreset* preset, int slotId, int algorithm);
// Fills the slot's parameters with the current values of the model's knobs (module number
// from the slot).
void setDefaultParamWithAlgID(RvModelPreset* preset, int slotId, int algorithm);

// When the knob with parameter number `knobId` of the slot's model is a sync switch,
// re-ranges its partner (on exactly when value is 1.0); when `fromPedal`, the partner's new
// value is also stored in the slot's parameters. A slot id outside 0..N-1 finds no model.
void searchSync(RvModelPreset* preset, int slotId, int knobId, double value, bool fromPedal);

// Run once a preset has become current: every sync switch of every model in the chain
// re-ranges its partner from the switch's stored value.
void runSyncPass(RvModelPreset* preset);
