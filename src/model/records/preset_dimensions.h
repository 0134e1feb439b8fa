#pragma once

// The dimensions of preset data: footswitches, footswitch pairs, effect slots, CTRL switches,
// scenes and parameters per slot. Every preset holds the dimensions it was read with; the
// program-wide values are those of the current preset from the pedal and are set only when
// such a preset becomes current, never by a preset file or an export reply.
struct PresetDimensions {
    int fsCount = 7;      // F
    int abFsCount = 3;    // A
    int slotCount = 12;   // N
    int ctrlCount = 5;    // C
    int sceneCount = 1;   // S
    int paramCount = 15;  // P

    bool operator==(const PresetDimensions&) const = default;
};

// The program-wide dimensions (start values until the first current preset is read).
const PresetDimensions& programPresetDimensions();
// Called by the device model when a preset read from the pedal becomes current.
void setProgramPresetDimensions(const PresetDimensions& dims);
// Back to the start values (clean-up after the last device, tests).
void resetProgramPresetDimensions();

inline int presetFsCount() {
    return programPresetDimensions().fsCount;
}
inline int presetAbFsCount() {
    return programPresetDimensions().abFsCount;
}
inline int presetSlotCount() {
    return programPresetDimensions().slotCount;
}
inline int presetCtrlCount() {
    return programPresetDimensions().ctrlCount;
}
inline int presetSceneCount() {
    return programPresetDimensions().sceneCount;
}
inline int presetParamCount() {
    return programPresetDimensions().paramCount;
}
