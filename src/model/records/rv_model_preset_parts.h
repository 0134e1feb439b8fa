#pragma once

#include "model/records/preset_dimensions.h"
#include "model/records/rv_base_define.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The parts of a preset. Each reader takes one chunk payload, checks it against its layout
// for the given dimensions and applies it whole, or returns false and changes nothing.
// Each JSON part is an object whose keys are the field names, in field order; reals are
// written with a decimal point and a non-finite real as null (read back as NaN).

using OrderedJson = nlohmann::ordered_json;

struct RvModelPresetInfo {
    QString name;
    QString style;
    // False when a field read holds no text that reads back whole (filled to its end, or with
    // bytes outside printable ASCII): its text is then "" on both sides.
    bool textsReadBack = true;

    // 0-3 not kept; 4-20 name (17); 21-40 and 41-90 not kept; 91-100 style (10).
    bool read(ByteSpan payload);
};

// The preset volume and tempo the editor sets: the ranges of its volume and tempo sliders.
inline constexpr int kPresetVolumeMin = 0;
inline constexpr int kPresetVolumeMax = 100;
inline constexpr int kPresetTempoMin = 40;
inline constexpr int kPresetTempoMax = 300;

struct RvModelPresetScene {
    // Slot s, parameter p at s x P + p; all scenes in order, scene 0 first.
    std::vector<double> params;
    std::optional<int> presetVol;
    std::optional<int> presetBPM;

    // S x N x P f32; S x N int1 slot states (returned through `states`); 2S bytes volume
    // (first two an int2); 2S bytes tempo; S + S bytes not kept.
    bool read(ByteSpan payload, const PresetDimensions& dims, std::vector<int>& states);
};

struct RvModelPresetQKnob {
    std::vector<int> quickAccessKnobTargetObject;  // slot id, -1 none, N tempo, N + 1 volume
    std::vector<int> quickAccessKnobTargetAlgorParam;

    bool read(ByteSpan payload);  // three int1, three int1
    OrderedJson toMap() const;
    QString toJson() const;
    static std::optional<RvModelPresetQKnob> fromMap(const OrderedJson& map);
    static std::optional<RvModelPresetQKnob> fromJson(const QString& text);
    bool operator==(const RvModelPresetQKnob&) const = default;
};

struct RvModelPresetFS {
    std::vector<int> stompFSClick;    // F
    std::vector<int> stompFSHold;     // F
    std::vector<int> stompFSABClick;  // A

    bool read(ByteSpan payload, const PresetDimensions& dims);
    OrderedJson toMap() const;
    QString toJson() const;
    static std::optional<RvModelPresetFS> fromMap(const OrderedJson& map);
    static std::optional<RvModelPresetFS> fromJson(const QString& text);
    bool operator==(const RvModelPresetFS&) const = default;
};

struct RvModelPresetSlot {
    std::vector<int> effectSlotSequence;  // chain position -> slot id, -1 empty
    std::vector<int> effectSlotModule;    // by slot id
    std::vector<int> effectSlotAlgro;     // by slot id
    std::vector<int> effectSlotState;     // by slot id: 1 on, 0 off (-1 overload)
    std::optional<int> effectAddedSlotId;

    // N int1 sequence, N int1 modules, N int4 algorithms. The pushed form goes on with the
    // slot states (every remaining byte, int1) and the added slot id (remaining byte N).
    bool read(ByteSpan payload, const PresetDimensions& dims, bool isCMDPush = false);
    OrderedJson toMap() const;
    QString toJson() const;
    static std::optional<RvModelPresetSlot> fromMap(const OrderedJson& map);
    static std::optional<RvModelPresetSlot> fromJson(const QString& text);
    bool operator==(const RvModelPresetSlot&) const = default;
};

struct RvModelPresetExp {
    std::optional<int> expABMode;
    // Entry k = target column + 3 x pedal.
    std::vector<int> expTargetAlgorObjectList;
    std::vector<int> expTargetAlgorEffectNum;
    std::vector<double> expTargetAlgorMin;
    std::vector<double> expTargetAlgorMax;

    // 0 byte A/B mode; nine int1 targets; nine int1 parameters; nine f32 min; nine f32 max.
    bool read(ByteSpan payload);
    OrderedJson toMap() const;
    QString toJson() const;
    static std::optional<RvModelPresetExp> fromMap(const OrderedJson& map);
    static std::optional<RvModelPresetExp> fromJson(const QString& text);
    bool operator==(const RvModelPresetExp&) const;
};

struct RvModelPresetCtrl {
    std::vector<int> ctrlLED;         // C unsigned bytes
    std::vector<int> ctrlTargetSlot;  // C x N unsigned bytes, entry slot + CTRL x N

    bool read(ByteSpan payload, const PresetDimensions& dims);
    OrderedJson toMap() const;
    QString toJson() const;
    static std::optional<RvModelPresetCtrl> fromMap(const OrderedJson& map);
    static std::optional<RvModelPresetCtrl> fromJson(const QString& text);
    bool operator==(const RvModelPresetCtrl&) const = default;
};

// The version chunk is read and nothing of it is kept.
struct RvModelPresetVersionInfo {
    bool read(ByteSpan payload);  // 0-3 f32; 4-7 int4
};
