#pragma once

#include "model/records/rv_base_define.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

// The pedal's global equaliser: overall switch, volume, low cut, four bands (switch,
// frequency, Q, gain) and high cut. On the wire every value but the overall switch has a
// value number 0..30; the numbers 3..6 and 23..26 carry nothing.
class RvGlobalEQModel {
public:
    static constexpr std::uint32_t kValuesAddress = 0x16000000;
    static constexpr std::uint32_t kSwitchAddress = 0x16000001;
    static constexpr std::uint32_t kValueAddress = 0x16000002;
    static constexpr int kValueNumberCount = 31;

    // The main window's record with the defaults, created on first use.
    static std::shared_ptr<RvGlobalEQModel> sharedInstance();
    static void dropSharedInstance();

    // Stores the value under its number (nothing for a gap or a number outside 0..30); when
    // `send`, writes 0x16000002 with the number and the value whatever the number.
    void setEQValue(int valueNumber, double value, bool send);
    // globalEQSwitch := value; when `send`, writes 0x16000001.
    void setEQSwitch(int value, bool send);
    // The value stored under a number; none for a gap or outside 0..30.
    std::optional<double> eqValue(int valueNumber) const;

    // Reply 0x16000000: one f32 per whole group of 4 bytes, value i from bytes 4i..4i+3, then
    // a read of the overall switch. Gives the number of values read.
    int readValuesReply(ByteSpan bytes);
    // Reply 0x16000001: the switch at bytes 4-7. False (nothing changed) when short.
    bool readSwitchReply(ByteSpan bytes);
    // Reply 0x16000002: value number at 0-3, f32 at 4-7. False (nothing changed) when short.
    bool readValueReply(ByteSpan bytes);
    // The read of the overall switch.
    static bool requestSwitch();

    // The 25 fields in order; the two integers as JSON integers, the others as reals.
    nlohmann::ordered_json toMap() const;
    QString toJson() const;
    static std::optional<RvGlobalEQModel> fromMap(const nlohmann::ordered_json& map);
    static std::optional<RvGlobalEQModel> fromJson(const QString& text);

    bool operator==(const RvGlobalEQModel&) const = default;

    int globalEQSwitch = 0;
    int globalEQOutput = 0;  // not carried on the wire
    double globalEQVolume = 0;
    double globalEQLowCutSwitch = 1;
    double globalEQLowCutFreq = 20;
    double globalEQLowCutQ = 0.7;
    double globalEQBand1Switch = 1;
    double globalEQBand1Freq = 100;
    double globalEQBand1Q = 0.7;
    double globalEQBand1Gain = 0;
    double globalEQBand2Switch = 1;
    double globalEQBand2Freq = 500;
    double globalEQBand2Q = 0.7;
    double globalEQBand2Gain = 0;
    double globalEQBand3Switch = 1;
    double globalEQBand3Freq = 1600;
    double globalEQBand3Q = 0.7;
    double globalEQBand3Gain = 0;
    double globalEQBand4Switch = 1;
    double globalEQBand4Freq = 5000;
    double globalEQBand4Q = 0.7;
    double globalEQBand4Gain = 0;
    double globalEQHighCutSwitch = 1;
    double globalEQHighCutFreq = 20000;
    double globalEQHighCutQ = 0.7;
};
