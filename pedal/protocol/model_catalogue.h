#pragma once

// What the pedal knows of its models: per module category the models (fxid, name) and the
// default value of each knob, read from the effect catalogue file. The pedal reads the file
// leniently: a model it cannot read is left out, and without a usable file it keeps a small
// built-in set.

#include "pedal/protocol/pedal_preset.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pedal {

struct ModelInfo {
    int module = 0;
    std::int32_t fxid = 0;
    std::string name;
    int knobCount = 0;
    std::array<float, kParams> defaults{};  // by parameter number
    // Sync switches: (switch parameter, partner parameter). While the switch is on the
    // partner holds a note value, 4 (a quarter note); off, its default again.
    std::vector<std::pair<int, int>> syncPairs;
};

class ModelCatalogue {
public:
    // Reads `path`; falls back to the built-in set when the file is missing or unusable.
    static ModelCatalogue fromFile(const std::string& path);
    static ModelCatalogue builtIn();

    const ModelInfo* find(int module, std::int32_t fxid) const;
    // The models of a category in file order (empty when none).
    std::vector<const ModelInfo*> models(int module) const;
    bool fromFile() const { return fromFile_; }

    // Knob defaults for a module; zeros for a model the catalogue does not know.
    std::array<float, kParams> defaults(int module, std::int32_t fxid) const;

private:
    void add(ModelInfo m);
    std::map<std::pair<int, std::int32_t>, ModelInfo> byKey_;
    std::array<std::vector<std::int32_t>, kModules> order_;
    bool fromFile_ = false;
};

// Model numbers of the pedal's 20 user IR slots.
inline constexpr std::int32_t kUserIrFxidBase = 0x0A100000;
inline constexpr int kIrModule = 6;

}  // namespace pedal
