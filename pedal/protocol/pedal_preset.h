#pragma once

// One preset as the pedal holds it, with its chunk-stream form (what the preset data reply,
// the export and the import carry) and its state-file form.

#include "pedal/protocol/wire_bytes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pedal {

// The pedal's preset dimensions; the chunk stream announces them in its first chunk.
inline constexpr int kFootswitches = 7;
inline constexpr int kFootswitchPairs = 3;
inline constexpr int kSlots = 12;
inline constexpr int kCtrls = 5;
inline constexpr int kScenes = 1;
inline constexpr int kParams = 15;
inline constexpr int kModules = 15;  // module categories DYN .. VOL
inline constexpr int kExpEntries = 9;
inline constexpr std::size_t kNameChars = 16;   // in 17-byte fields
inline constexpr std::size_t kStyleChars = 9;   // in 10-byte fields

struct PresetSlot {
    int module = -1;  // -1 for a slot id that no chain position uses
    std::int32_t fxid = 0;
    int state = 0;
    std::array<float, kParams> params{};
};

struct PedalPreset {
    std::int32_t id = 0;  // follows the preset when it is moved
    std::string name;
    std::string style;
    std::array<int, kSlots> sequence;  // chain position -> slot id; -1 only after the last module
    std::array<PresetSlot, kSlots> slots;
    int volume = 50;
    int tempo = 120;
    // Quick-access knob targets: a slot id, -1 none, kSlots the tempo, kSlots + 1 the volume.
    std::array<int, 3> quickTarget{kSlots + 1, kSlots, -1};
    std::array<int, 3> quickParam{0, 0, 0};
    std::array<int, kFootswitches> fsTap{1, 2, 3, 4, 8, 12, 11};
    std::array<int, kFootswitches> fsHold{7, 5, 6, 0, 0, 0, 0};
    std::array<int, kFootswitchPairs> fsCombo{12, 8, 11};
    int expABMode = 0;
    std::array<int, kExpEntries> expTarget;
    std::array<int, kExpEntries> expParam;
    std::array<float, kExpEntries> expMin;
    std::array<float, kExpEntries> expMax;
    std::array<int, kCtrls> ctrlLed{};
    std::array<int, kCtrls * kSlots> ctrlTarget{};

    PedalPreset();
    // A cleared slot: no modules, the name the pedal gives an empty slot.
    static PedalPreset empty(std::int32_t id);

    int moduleCount() const;
    // Each chain position names a used slot once, with the empty positions after the last module.
    bool chainValid() const;

    // Payloads of the chunk kinds that pushes reuse.
    Bytes quickPayload() const;  // kind 2
    Bytes fsPayload() const;     // kind 3
    Bytes chainPayload() const;  // kind 4
    Bytes expPayload() const;    // kind 7, 91 bytes

    Bytes chunkStream(int index) const;
    // Parses a chunk stream with this pedal's dimensions; none when it is malformed, has other
    // dimensions or holds values the pedal cannot keep. The id is left 0.
    static std::optional<PedalPreset> fromChunkStream(std::span<const std::uint8_t> stream);

    nlohmann::json save() const;
    static std::optional<PedalPreset> load(const nlohmann::json& j);

    // Chain edits; each keeps the chain contiguous. `defaults` are the model's knob values.
    std::optional<int> insertModule(int position, int module, std::int32_t fxid,
                                    const std::array<float, kParams>& defaults);
    std::optional<int> replaceModule(int position, int module, std::int32_t fxid,
                                     const std::array<float, kParams>& defaults);
    bool removeModule(int position);
    bool moveModule(int from, int to);
    // The slot id at a chain position, or -1.
    int slotAt(int position) const;
    bool slotInChain(int slotId) const;
};

}  // namespace pedal
