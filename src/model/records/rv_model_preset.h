#pragma once

#include "model/records/preset_dimensions.h"
#include "model/records/rv_base_define.h"
#include "model/records/rv_model_preset_parts.h"

#include <QString>

#include <optional>

// One preset as the program holds it, read from the pedal's chunk stream or from the JSON
// form the Preset Settings window is given. It keeps the dimensions it was read with; making
// it the current preset (and its dimensions program-wide) is the device model's business.
class RvModelPreset {
public:
    // An empty preset with the program-wide dimensions.
    RvModelPreset();

    // A preset read from a chunk stream; none when the stream is rejected. An empty stream
    // gives an empty preset.
    static std::optional<RvModelPreset> fromBytes(ByteSpan bytes);

    // Reads a chunk stream into this preset: true when the whole stream was read, false when
    // it is rejected (a negative or too short length, a truncated chunk header, a payload
    // shorter than its kind's layout, an unknown kind). Chunks before the fault stay applied.
    bool readData(ByteSpan bytes);

    // Chunk readers of kinds 1, 2, 3, 4, 5, 7, 8 and 9; false (and nothing changed) when the
    // payload is shorter than the layout. Also used by the preset sub-commands.
    bool readInfoData(ByteSpan payload);
    bool readKnobData(ByteSpan payload);
    bool readFSData(ByteSpan payload);
    bool readEffectData(ByteSpan payload, bool isCMDPush = false);
    bool readSlotAlgroData(ByteSpan payload);
    bool readExpData(ByteSpan payload);
    bool readCtrlData(ByteSpan payload);
    bool readVersionInfoData(ByteSpan payload);

    // The JSON form: "qKnob", "fs", "exp", "ctrl", "slot".
    OrderedJson toMap() const;
    QString toJson() const;
    // A preset from the JSON form with empty info and scene and `isModified` 0; none when a
    // required key is missing, a value is of another kind, or lists that belong together
    // disagree in length. Its dimensions follow its lists (F, A, N and C).
    static std::optional<RvModelPreset> fromMap(const OrderedJson& map);
    static std::optional<RvModelPreset> fromJson(const QString& text);

    const PresetDimensions& dims() const { return dims_; }
    // True when the preset was read with the program-wide dimensions (preset files must be).
    bool matchesProgramDimensions() const { return dims_ == programPresetDimensions(); }

    int isModified = 0;
    RvModelPresetInfo info;
    RvModelPresetScene scene;
    RvModelPresetQKnob qKnob;
    RvModelPresetFS fs;
    RvModelPresetSlot slot;
    RvModelPresetExp exp;
    RvModelPresetCtrl ctrl;
    RvModelPresetVersionInfo versionInfo;

private:
    PresetDimensions dims_;
};
