#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The parts of the global settings record. Each part's JSON form is an object whose keys are
// its field names in field order; `fromMap` needs every key with a value of its kind.

#define VELMORA_GLOBAL_PART_JSON(Part)                                   \
    nlohmann::ordered_json toMap() const;                                \
    QString toJson() const;                                              \
    static std::optional<Part> fromMap(const nlohmann::ordered_json& m); \
    static std::optional<Part> fromJson(const QString& text);            \
    bool operator==(const Part&) const = default;

struct GlobalDataDevice {
    int version = 0;
    int runMode = 0;
    int masterVol = 0;
    int fxMoveMute = 0;
    int fxLinkCab = 0;
    int usbDevMode = 0;
    VELMORA_GLOBAL_PART_JSON(GlobalDataDevice)
};

struct GlobalDataIO {
    int inputMode = 0;
    int inputLevel = 0;
    std::vector<int> noCabModel{0, 0};
    VELMORA_GLOBAL_PART_JSON(GlobalDataIO)
};

struct GlobalDataUSBAudio {
    int recLevel = 0;
    int outLevel = 0;
    int monitorLevel = 0;  // no reply carries it
    int recAuxIn = 0;
    std::vector<int> recMode{0, 0};
    VELMORA_GLOBAL_PART_JSON(GlobalDataUSBAudio)
};

struct GlobalDataEXP {
    std::vector<int> exp2Mode{0, 0};
    std::vector<int> exp2FsFun{0, 0};  // 8 entries once the record has been read
    VELMORA_GLOBAL_PART_JSON(GlobalDataEXP)
};

struct GlobalDataFS {
    std::vector<int> recMode{0, 0};
    int group = 0;
    std::vector<std::vector<int>> fsFun{std::vector<int>(26, 0), std::vector<int>(26, 0)};
    std::vector<std::vector<int>> fsCtrlColor{5, std::vector<int>{0, 0}};
    VELMORA_GLOBAL_PART_JSON(GlobalDataFS)
};

struct GlobalDataMIDI {
    int inSource = 0;
    int clkSource = 0;
    int clkOut = 0;  // bit 0 clock out on the TRS port, bit 1 on USB
    std::vector<int> channel{0, 0, 0, 0};
    VELMORA_GLOBAL_PART_JSON(GlobalDataMIDI)
};

struct GlobalDataDisplay {
    int displayLanguage = 0;
    int displayTheme = 0;
    std::vector<int> displayMode{0, 0};
    int displayLight = 0;
    int displayTime = 0;
    VELMORA_GLOBAL_PART_JSON(GlobalDataDisplay)
};

// Not part of the JSON form.
struct GlobalDataDrum {
    int drumState = 0;
    int drumBPM = 120;
    int drumVol = 80;
    int drumSync = 0;  // 1: the current preset's tempo follows the drum tempo
    int drumGenre = 0;
    int drumstyle = 0;
    bool operator==(const GlobalDataDrum&) const = default;
};

#undef VELMORA_GLOBAL_PART_JSON
