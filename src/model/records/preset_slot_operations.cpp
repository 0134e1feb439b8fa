/*
 * Reads and edits one preset's effect chain and its parameter block, where slot s holds its P
 * values at params[s × P + parameter]. A chain position maps to a slot id through
 * effectSlotSequence, and the slot id then indexes effectSlotModule, effectSlotAlgro and
 * effectSlotState. Knob lists come from the installed catalogue lookup, so choosing an algorithm
 * fills in defaults only when a lookup is installed, and sync switches re-range their partners
 * under the same condition. Every list access goes through entry or paramIndex, so short lists are
 * never read or written past their end.
 */
#include "model/records/preset_slot_operations.h"

#include "model/records/catalogue_lookup.h"

namespace {

// Gives &list[index], or nullptr for a negative index or one at or past the end of the list.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
    return index >= 0 && std::size_t(index) < list.size() ? &list[std::size_t(index)] : nullptr;
}

// This checks only the preset's own slot count; the lists may still be shorter, which entry and
// paramIndex check on their own.
bool slotInRange(const RvModelPreset* preset, int slotId) {
    return preset && slotId >= 0 && slotId < preset->dims().slotCount;
}

// Position of a slot's parameter in `params`; none when it lies outside the slot's block or
// the list.
std::optional<std::size_t> paramIndex(const RvModelPreset* preset, int slotId, int parameter) {
    if (!slotInRange(preset, slotId)) return std::nullopt;
    const int P = preset->dims().paramCount;
    if (parameter < 0 || parameter >= P) return std::nullopt;
    // Example: with P = 15, slot 2 parameter 3 lies at 2 × 15 + 3 = 33.
    const std::size_t i = std::size_t(slotId) * std::size_t(P) + std::size_t(parameter);
    // A preset read from JSON has no parameter values, so every index ends here as none.
    if (i >= preset->scene.params.size()) return std::nullopt;
    return i;
}

struct SlotModel {
    int module = -1;
    int algorithm = -1;
};

// Module and algorithm numbers a slot holds; -1 each for a slot outside the preset.
SlotModel modelOfSlot(const RvModelPreset* preset, int slotId) {
    if (!slotInRange(preset, slotId)) return {};
    const int* m = entry(preset->slot.effectSlotModule, slotId);
    const int* a = entry(preset->slot.effectSlotAlgro, slotId);
    // A slot whose module or algorithm entry is missing counts as outside the preset.
    if (!m || !a) return {};
    return {*m, *a};
}

// None when no lookup is installed or the module is negative (the -1 of an empty slot); otherwise
// whatever algorithmKnobs gives.
std::optional<std::vector<CatalogueKnobInfo>> knobsOf(int module, int algorithm) {
    CatalogueLookup* lookup = catalogueLookup();
    if (!lookup || module < 0) return std::nullopt;
    return lookup->algorithmKnobs(module, algorithm);
}

}  // namespace

int slotIdAtPosition(const RvModelPreset* preset, int position) {
    if (!preset || position < 0 || position >= preset->dims().slotCount) return -1;
    // A sequence shorter than the position also gives -1.
    const int* id = entry(preset->slot.effectSlotSequence, position);
    return id ? *id : -1;
}

int getModuleIdWithIndex(const RvModelPreset* preset, int position) {
    const int slotId = slotIdAtPosition(preset, position);
    if (slotId == -1) return -1;
    const int* m = entry(preset->slot.effectSlotModule, slotId);
    return m ? *m : -1;
}

int getAlgroNumberWithIndex(const RvModelPreset* preset, int position) {
    const int slotId = slotIdAtPosition(preset, position);
    if (slotId == -1) return 0;
    const int* a = entry(preset->slot.effectSlotAlgro, slotId);
    return a ? *a : 0;
}

bool getModuleSwitchWithIndex(const RvModelPreset* preset, int position) {
    const int slotId = slotIdAtPosition(preset, position);
    if (slotId == -1) return false;
    const int* s = entry(preset->slot.effectSlotState, slotId);
    // Only a state of exactly 1 counts as on; a missing state entry reads as off.
    return s && *s == 1;
}

int getSlotIndexWithId(const RvModelPreset* preset, int slotId) {
    // The loop scans at most min(sequence size, N) positions, and the first position holding the
    // id wins.
    if (!preset || slotId < 0 || slotId > preset->dims().slotCount) return -1;
    const auto& sequence = preset->slot.effectSlotSequence;
    for (std::size_t p = 0; p < sequence.size() && int(p) < preset->dims().slotCount; ++p)
        if (sequence[p] == slotId) return int(p);
    return -1;
}

std::optional<std::vector<double>> getAlgParams(const RvModelPreset* preset, int slotId) {
    if (!slotInRange(preset, slotId)) return std::nullopt;
    // std::max turns a negative paramCount into 0, which gives an empty list.
    const std::size_t P = std::size_t(std::max(preset->dims().paramCount, 0));
    const std::size_t first = std::size_t(slotId) * P;
    const auto& params = preset->scene.params;
    // Example: with P = 15, slot 11 needs at least 180 values.
    if (first + P > params.size()) return std::nullopt;
    return std::vector<double>(params.begin() + first, params.begin() + first + P);
}

void algKnobChangeSyncValueWithSlotID(RvModelPreset* preset, int slotId, int parameter,
                                      double value) {
    if (auto i = paramIndex(preset, slotId, parameter)) preset->scene.params[*i] = value;
}

void algKnobChangeSyncValue(RvModelPreset* preset, int position, int parameter, double value) {
    // An empty position gives slot id -1, which paramIndex refuses, so nothing is written.
    algKnobChangeSyncValueWithSlotID(preset, slotIdAtPosition(preset, position), parameter, value);
}

void setSelectAlgor(RvModelPreset* preset, int slotId, int module, int algorithm) {
    if (!slotInRange(preset, slotId)) return;
    // The `module` argument is used only to restore the sync partners; the defaults that follow
    // take the module stored in the slot.
    if (CatalogueLookup* lookup = catalogueLookup();
        lookup && lookup->algorithmKnobs(module, algorithm))
        lookup->restoreSyncPartners(module, algorithm);
    setCurretAlgID(preset, slotId, algorithm);
}

bool setCurretAlgID(RvModelPreset* preset, int slotId, int algorithm) {
    if (!slotInRange(preset, slotId)) return false;
    auto& algros = preset->slot.effectSlotAlgro;
    // This is checked separately because effectSlotAlgro may be shorter than the slot count.
    if (std::size_t(slotId) >= algros.size()) return false;
    algros[std::size_t(slotId)] = algorithm;
    // The slot's current parameter values are overwritten by the model's knob values once the
    // algorithm is stored.
    setDefaultParamWithAlgID(preset, slotId, algorithm);
    return true;
}

void setDefaultParamWithAlgID(RvModelPreset* preset, int slotId, int algorithm) {
    // The defaults follow the module the slot holds, which the pedal's chain push sets.
    const int* module =
        slotInRange(preset, slotId) ? entry(preset->slot.effectSlotModule, slotId) : nullptr;
    if (!module) return;
    auto knobs = knobsOf(*module, algorithm);
    if (!knobs) return;
    // Each knob's id is used as its parameter number; paramIndex drops knobs whose id lies outside
    // 0..P-1.
    for (const CatalogueKnobInfo& knob : *knobs)
        algKnobChangeSyncValueWithSlotID(preset, slotId, knob.id, knob.value);
}

void searchSync(RvModelPreset* preset, int slotId, int knobId, double value, bool fromPedal) {
    const SlotModel model = modelOfSlot(preset, slotId);
    auto knobs = knobsOf(model.module, model.algorithm);
    if (!knobs) return;
    for (const CatalogueKnobInfo& knob : *knobs) {
        if (knob.id != knobId) continue;
        // Only the first knob with a matching id is looked at; if it is not a sync switch, nothing
        // happens.
        if (!knob.isSyncSwitch()) return;
        // The lookup is non-null here, because knobsOf gave a list. On is passed only for a value
        // of exactly 1.0.
        auto partner = catalogueLookup()->machineChangeSyncModelWithSyncIndex(
            model.module, model.algorithm, knob.position, value == 1.0);
        // Without fromPedal the partner is only re-ranged in the catalogue, and the stored
        // parameter keeps its value.
        if (partner && fromPedal)
            algKnobChangeSyncValueWithSlotID(preset, slotId, partner->id, partner->value);
        return;
    }
}

void runSyncPass(RvModelPreset* preset) {
    if (!preset) return;
    const int N = preset->dims().slotCount;
    for (int position = 0; position < N; ++position) {
        const int s = slotIdAtPosition(preset, position);
        if (s == -1) continue;
        const SlotModel model = modelOfSlot(preset, s);
        auto knobs = knobsOf(model.module, model.algorithm);
        if (!knobs) continue;
        for (const CatalogueKnobInfo& knob : *knobs) {
            if (!knob.isSyncSwitch()) continue;
            auto i = paramIndex(preset, s, knob.id);
            // A switch whose stored value is missing passes -1.0, which reads as off.
            const double value = i ? preset->scene.params[*i] : -1.0;
            // The switch is named by its parameter number, the way the pedal names it.
            searchSync(preset, s, knob.id, value, false);
        }
    }
}
