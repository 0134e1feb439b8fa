/*
 * Keeps the one program-wide PresetDimensions in a function-local static, which these three
 * functions read, replace or set back to its start values.
 */
#include "model/records/preset_dimensions.h"

namespace {
PresetDimensions& programDims() {
    static PresetDimensions dims;
    return dims;
}
}  // namespace

const PresetDimensions& programPresetDimensions() {
    return programDims();
}
void setProgramPresetDimensions(const PresetDimensions& dims) {
    programDims() = dims;
}
void resetProgramPresetDimensions() {
    programDims() = PresetDimensions{};
}
