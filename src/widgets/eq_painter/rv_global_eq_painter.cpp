#include "widgets/eq_painter/rv_global_eq_painter.h"

#include "model/records/rv_global_eq_model.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <optional>

namespace {

// The pedal's filters are drawn with these roundings of 2 pi and its sample rate.
constexpr double kTwoPi = 6.2831852;
constexpr double kSampleRate = 44100;
constexpr double kLog10Of2 = 0.301029995663981;
constexpr double kOffLow = 19;      // "Off" of the low cut
constexpr double kOffHigh = 20001;  // "Off" of the high cut

struct Biquad {
    double b0, b1, b2, a0, a1, a2;
};

std::optional<Biquad> coefficients(int kind, double gainDb, double freqHz, double q) {
    const double a = std::pow(10.0, gainDb / 40);
    const double w0 = kTwoPi * freqHz / kSampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    switch (kind) {
        case 0:  // high-pass
            return Biquad{(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        case 2:
        case 3:
        case 4:
        case 5:  // peaking
            return Biquad{1 + alpha * a, -2 * c, 1 - alpha * a,
                          1 + alpha / a, -2 * c, 1 - alpha / a};
        case 7:  // low-pass
            return Biquad{(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        default:
            return std::nullopt;
    }
}

struct Stage {
    int kind;
    double gain, freq, q, on;
};

std::array<Stage, 6> stagesOf(const RvGlobalEQModel& r) {
    return {{
        {0, 0, r.globalEQLowCutFreq, r.globalEQLowCutQ, r.globalEQLowCutSwitch},
        {2, r.globalEQBand1Gain, r.globalEQBand1Freq, r.globalEQBand1Q, r.globalEQBand1Switch},
        {3, r.globalEQBand2Gain, r.globalEQBand2Freq, r.globalEQBand2Q, r.globalEQBand2Switch},
        {4, r.globalEQBand3Gain, r.globalEQBand3Freq, r.globalEQBand3Q, r.globalEQBand3Switch},
        {5, r.globalEQBand4Gain, r.globalEQBand4Freq, r.globalEQBand4Q, r.globalEQBand4Switch},
        {7, 0, r.globalEQHighCutFreq, r.globalEQHighCutQ, r.globalEQHighCutSwitch},
    }};
}

}  // namespace

const std::array<double, 678>& eqCurveFrequencies() {
    static const std::array<double, 678> frequencies = [] {
        std::array<double, 678> f{};
        std::size_t i = 0;
        for (int hz = 20; hz <= 99; hz += 1) f[i++] = hz;
        for (int hz = 100; hz <= 1396; hz += 4) f[i++] = hz;
        for (int hz = 1400; hz <= 9950; hz += 50) f[i++] = hz;
        for (int hz = 10000; hz <= 20000; hz += 100) f[i++] = hz;
        return f;
    }();
    return frequencies;
}

namespace {

// x, cos w and cos 2w at every curve frequency, w = 2 pi F / 44100.
struct Angles {
    std::array<double, 678> x, cos1, cos2;
};

const Angles& anglesOfCurve() {
    static const Angles angles = [] {
        Angles a{};
        const auto& f = eqCurveFrequencies();
        for (std::size_t i = 0; i < f.size(); ++i) {
            const double w = kTwoPi * f[i] / kSampleRate;
            a.x[i] = std::log10(f[i] / 10) - kLog10Of2;
            a.cos1[i] = std::cos(w);
            a.cos2[i] = std::cos(2 * w);
        }
        return a;
    }();
    return angles;
}

// |x0 + x1 z^-1 + x2 z^-2|^2 at z = e^{jw}.
double squaredMagnitude(double x0, double x1, double x2, double cos1, double cos2) {
    return x0 * x0 + x1 * x1 + x2 * x2 + 2 * (x0 * x1 + x1 * x2) * cos1 + 2 * x0 * x2 * cos2;
}

}  // namespace

std::vector<EqCurvePoint> globelEQFilter(int kind, double gainDb, double freqHz, double q) {
    const auto& frequencies = eqCurveFrequencies();
    const Angles& angles = anglesOfCurve();
    std::vector<EqCurvePoint> points;
    points.reserve(frequencies.size());
    const bool off = freqHz == kOffLow || freqHz == kOffHigh;
    const std::optional<Biquad> f = off ? std::nullopt : coefficients(kind, gainDb, freqHz, q);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double x = angles.x[i];
        double db = 0;
        if (f) {
            // The gain in dB from the squared magnitudes of numerator and denominator: the
            // curve is computed anew at every drag step, so no complex division or root.
            const double c1 = angles.cos1[i], c2 = angles.cos2[i];
            db = 10 * std::log10(squaredMagnitude(f->b0, f->b1, f->b2, c1, c2) /
                                 squaredMagnitude(f->a0, f->a1, f->a2, c1, c2));
        }
        points.push_back({x, db});
    }
    return points;
}

RvGlobalEQPainter::RvGlobalEQPainter(double width, double height, const RvGlobalEQModel& record)
    : width_(width), height_(height), record_(record) {}

QPainterPath eqCurvePath(const std::vector<double>& x, const std::vector<double>& db, double width,
                         double height) {
    QPainterPath path;
    bool penDown = false;
    for (std::size_t i = 0; i < x.size() && i < db.size(); ++i) {
        // Written so that a gain that is not a number lifts the pen as well.
        if (!(db[i] > -25.5 && db[i] < 25.5)) {
            penDown = false;
            continue;
        }
        const QPointF at(x[i] / 3 * width, (1 - (db[i] + 25) / 50) * height);
        if (penDown) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            penDown = true;
        }
    }
    return path;
}

QPainterPath RvGlobalEQPainter::curve() const {
    const std::size_t count = eqCurveFrequencies().size();
    std::vector<double> x, sum(count, 0.0);
    bool anyOn = false;
    for (const Stage& s : stagesOf(record_)) {
        if (s.on != 1) continue;
        const std::vector<EqCurvePoint> points = globelEQFilter(s.kind, s.gain, s.freq, s.q);
        if (x.empty())
            for (const EqCurvePoint& p : points) x.push_back(p.x);
        for (std::size_t i = 0; i < count; ++i) sum[i] += points[i].db;
        anyOn = true;
    }
    if (!anyOn) return {};
    return eqCurvePath(x, sum, width_, height_);
}

void RvGlobalEQPainter::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xFFF4B755u), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve());
    painter.restore();
}
