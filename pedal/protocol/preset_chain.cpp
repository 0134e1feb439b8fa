#include "pedal/protocol/pedal_preset.h"

#include <algorithm>

// Chain edits of a preset. The chain stays contiguous from position 0, because the editor
// takes the occupied positions as contiguous; a freed slot id is cleared so that nothing
// stale (a user IR model, say) is left behind in it.
namespace pedal {
namespace {

void fill(PresetSlot& slot, int module, std::int32_t fxid, const std::array<float, kParams>& defaults) {
    slot.module = module;
    slot.fxid = fxid;
    slot.state = 1;
    slot.params = defaults;
}

}  // namespace

std::optional<int> PedalPreset::insertModule(int position, int module, std::int32_t fxid,
                                             const std::array<float, kParams>& defaults) {
    const int count = moduleCount();
    if (count >= kSlots || position < 0) return std::nullopt;
    position = std::min(position, count);
    int free = -1;
    for (int s = 0; s < kSlots && free < 0; ++s)
        if (!slotInChain(s)) free = s;
    fill(slots[free], module, fxid, defaults);
    std::copy_backward(sequence.begin() + position, sequence.begin() + count, sequence.begin() + count + 1);
    sequence[position] = free;
    return free;
}

std::optional<int> PedalPreset::replaceModule(int position, int module, std::int32_t fxid,
                                              const std::array<float, kParams>& defaults) {
    const int s = slotAt(position);
    if (s < 0) return std::nullopt;
    fill(slots[s], module, fxid, defaults);
    return s;
}

bool PedalPreset::removeModule(int position) {
    const int s = slotAt(position);
    if (s < 0) return false;
    slots[s] = PresetSlot{};
    std::copy(sequence.begin() + position + 1, sequence.end(), sequence.begin() + position);
    sequence.back() = -1;
    // A CTRL switch or an expression target that pointed at the slot points nowhere now.
    for (int c = 0; c < kCtrls; ++c) ctrlTarget[s + c * kSlots] = 0;
    for (int k = 0; k < kExpEntries; ++k)
        if (expTarget[k] == s) expTarget[k] = -1;
    for (auto& t : quickTarget)
        if (t == s) t = -1;
    return true;
}

bool PedalPreset::moveModule(int from, int to) {
    const int count = moduleCount();
    if (from < 0 || from >= count || to < 0) return false;
    to = std::min(to, count - 1);
    const int s = sequence[from];
    std::copy(sequence.begin() + from + 1, sequence.begin() + count, sequence.begin() + from);
    std::copy_backward(sequence.begin() + to, sequence.begin() + count - 1, sequence.begin() + count);
    sequence[to] = s;
    return true;
}

}  // namespace pedal
