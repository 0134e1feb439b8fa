#pragma once

#include "pedal/protocol/model_catalogue.h"
#include "pedal/protocol/pedal_preset.h"

#include <vector>

namespace pedal {

inline constexpr int kPresetCount = 240;

// The pedal's own factory presets: names, styles and chains of catalogue models.
std::vector<PedalPreset> factorySet(const ModelCatalogue& catalogue);

}  // namespace pedal
