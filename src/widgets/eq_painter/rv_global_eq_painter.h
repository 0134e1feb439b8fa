#pragma once

#include <QPainterPath>

#include <array>
#include <vector>

class QPainter;
class RvGlobalEQModel;

// One point of a stage's response: x = log10(F / 20) (0 at 20 Hz, 3 at 20 kHz) and the gain
// in dB at F.
struct EqCurvePoint {
    double x;
    double db;
};

// The 678 frequencies at which the response is drawn, ascending from 20 Hz to 20 kHz: every
// hertz below 100, then steps of 4, 50 and 100.
const std::array<double, 678>& eqCurveFrequencies();

// The response of one equaliser stage at every curve frequency, as a biquad at 44100 Hz:
// kind 0 high-pass, 2 to 5 peaking, 7 low-pass (any other kind is flat). A stage at exactly
// 19 Hz or 20001 Hz is switched off ("Off" of the cuts) and is flat at 0 dB. Values where the
// filter has no finite response (Q or frequency of 0 or below) come out non-finite.
std::vector<EqCurvePoint> globelEQFilter(int kind, double gainDb, double freqHz, double q);

// The line through the points (x[i] / 3 * width, from +25 dB at the top to -25 dB at the
// bottom of `height`), broken wherever the gain is not strictly inside +-25.5 dB.
QPainterPath eqCurvePath(const std::vector<double>& x, const std::vector<double>& db, double width,
                         double height);

// Draws the summed response of the switched-on stages of an equaliser record over a graph of
// `width` x `height`: 20 Hz to 20 kHz on a log axis from left to right, +25 dB at the top to
// -25 dB at the bottom. Where the sum is not strictly inside +-25.5 dB (or not a number) the
// line breaks and starts again on the other side. It reads the record and changes nothing.
class RvGlobalEQPainter {
public:
    RvGlobalEQPainter(double width, double height, const RvGlobalEQModel& record);

    // The curve in graph coordinates, one sub-path per unbroken run; empty when no stage is
    // switched on.
    QPainterPath curve() const;

    // Draws the curve in the accent colour, 2 wide, with the graph's top-left at (0, 0).
    void paint(QPainter& painter) const;

private:
    double width_;
    double height_;
    const RvGlobalEQModel& record_;
};
