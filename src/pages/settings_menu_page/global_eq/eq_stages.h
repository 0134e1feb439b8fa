#pragma once

#include <QString>

#include <array>
#include <optional>

class RvGlobalEQModel;

// The six stages of the global equaliser as the page shows them, in stage order: the value
// numbers they are sent with, the frequency range with its conversion code ("Off" at 19 for
// the low cut and 20001 for the high cut), and the picture of their drag point.
struct EqStage {
    const char* title;  // untranslated
    double RvGlobalEQModel::*switchField;
    double RvGlobalEQModel::*freqField;
    double RvGlobalEQModel::*gainField;  // null for the cuts
    int freqNumber;
    std::optional<int> qNumber;     // bands only; the cuts' Q is not shown
    std::optional<int> gainNumber;  // bands only
    double freqMin;
    double freqMax;
    const char* freqCode;
    const char* picture;

    bool isBand() const { return gainNumber.has_value(); }
    // A stage is shown as working only while its switch is exactly 1.
    bool isOn(const RvGlobalEQModel& record) const;
};

const std::array<EqStage, 6>& eqStages();

inline constexpr int kEqVolumeNumber = 30;

// Where a stage's drag point sits in its area for a frequency (and a band's gain), and back.
// The frequency axis is logarithmic, 20 Hz at x 0 to 20 kHz at x 605.2; the gain axis runs
// from +20 dB at y 0 to -20 dB at y 208. Values the pedal cannot mean (a frequency of 0 or
// below, or one that is not a number) sit at the left edge.
struct EqPointMapping {
    static constexpr double kWidth = 605.2;
    static constexpr double kHeight = 208;
    static double xForFrequency(double hz);
    static double yForGain(double db);
    // 20 .. 20000 Hz and -20 .. +20 dB: a drag reaches neither "Off" frequency.
    static double frequencyForX(double x);
    static double gainForY(double y);
};
