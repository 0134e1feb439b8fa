/*
 * Builds the 240 factory presets purely from each preset's index. Names, styles, volume and tempo
 * cycle with the index, and each chain follows one of four module shapes, taking catalogue models
 * in a rotation that shifts by one per preset.
 */
#include "pedal/protocol/factory_set.h"

#include <array>
#include <string>

namespace pedal {
namespace {

constexpr std::array kStems = {"Amber Road", "Night Glass", "Iron Bloom", "Low Tide",   "Red Canyon",
                               "Silver Hum", "Dust Devil",  "Cold Spark", "Velvet Arc", "Neon Moth",
                               "Slow Comet", "Wild Gate",   "Blue Ember", "Salt Flat",  "Tin Crown",
                               "Dark Orbit", "Paper Sun",   "Steel Rain", "Gold Drift", "Black Lake"};
constexpr std::array kStyles = {"Rock", "Metal", "Pop",  "Blues", "Country",
                                "Jazz", "Fusion", "Folk", "Funk", "Acoustic"};
// Chain shapes by module number; presets walk through them and through each category's models.
const std::array<std::vector<int>, 4> kShapes = {{
    {0, 3, 4, 5, 8, 9, 10},
    {3, 4, 5, 7, 9, 10, 14},
    {0, 2, 4, 5, 8, 10},
    {1, 3, 3, 4, 5, 9, 10, 14},
}};

}  // namespace

std::vector<PedalPreset> factorySet(const ModelCatalogue& catalogue) {
    std::vector<PedalPreset> presets;
    presets.reserve(kPresetCount);
    for (int i = 0; i < kPresetCount; ++i) {
        PedalPreset p;
        p.id = i;
        // For i = 27: stem 27 % 20 = 7 and round 27 / 20 + 1 = 2 give "Cold Spark 2"; style 27 %
        // 10 = 7 is "Folk"; volume is 50 + 2*5 = 60; tempo is 90 + 0*10 = 90; shape is 27 % 4 = 3.
        p.name = std::string(kStems[i % kStems.size()]) + " " + std::to_string(i / kStems.size() + 1);
        p.style = kStyles[i % kStyles.size()];
        p.volume = 50 + (i % 5) * 5;
        p.tempo = 90 + (i % 9) * 10;
        const auto& shape = kShapes[i % kShapes.size()];
        for (std::size_t k = 0; k < shape.size(); ++k) {
            auto models = catalogue.models(shape[k]);
            // A module number with no catalogue models is skipped, so the chain can be shorter
            // than its shape.
            if (models.empty()) continue;
            const auto* m = models[(i + k) % models.size()];
            // Inserting at kSlots appends the module to the end of the chain.
            p.insertModule(kSlots, m->module, m->fxid, m->defaults);
        }
        // CTRL 1 switches the last module, so that the CTRL tab shows something.
        if (int n = p.moduleCount(); n > 0) p.ctrlTarget[p.sequence[n - 1]] = 1;
        presets.push_back(std::move(p));
    }
    return presets;
}

}  // namespace pedal
