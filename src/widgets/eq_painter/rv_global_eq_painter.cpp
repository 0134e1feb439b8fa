#include "widgets/eq_painter/rv_global_eq_painter.h"

#include "model/records/rv_global_eq_model.h"

#include <QPainter>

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

// The stage's biquad; none for a stage that is flat (switched off at 19 Hz or 20001 Hz, or a
// kind that filters nothing).
std::optional<Biquad> stageFilter(int kind, double gainDb, double freqHz, double q) {
    if (freqHz == kOffLow || freqHz == kOffHigh) return std::nullopt;
    return coefficients(kind, gainDb, freqHz, q);
}

// The ratio of the squared magnitudes of numerator and denominator at curve point `i`: the gain
// is 10 log10 of it, so no complex division or root is needed.
double squaredGain(const Biquad& f, const Angles& angles, std::size_t i) {
    const double c1 = angles.cos1[i], c2 = angles.cos2[i];
    return squaredMagnitude(f.b0, f.b1, f.b2, c1, c2) / squaredMagnitude(f.a0, f.a1, f.a2, c1, c2);
}

}  // namespace

std::vector<EqCurvePoint> globelEQFilter(int kind, double gainDb, double freqHz, double q) {
    const Angles& angles = anglesOfCurve();
    const std::optional<Biquad> f = stageFilter(kind, gainDb, freqHz, q);
    std::vector<EqCurvePoint> points;
    points.reserve(angles.x.size());
    for (std::size_t i = 0; i < angles.x.size(); ++i)
        points.push_back({angles.x[i], f ? 10 * std::log10(squaredGain(*f, angles, i)) : 0.0});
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
    // The stages' gains in dB add up, so the sum is 10 log10 of the product of their squared
    // gains: one logarithm a point rather than one a stage, as the curve is computed anew at
    // every drag step.
    const Angles& angles = anglesOfCurve();
    const std::size_t count = angles.x.size();
    std::vector<double> product(count, 1.0);
    bool anyOn = false;
    for (const Stage& s : stagesOf(record_)) {
        if (s.on != 1) continue;
        anyOn = true;
        if (const std::optional<Biquad> f = stageFilter(s.kind, s.gain, s.freq, s.q))
            for (std::size_t i = 0; i < count; ++i) product[i] *= squaredGain(*f, angles, i);
    }
    if (!anyOn) return {};
    std::vector<double> x(angles.x.begin(), angles.x.end()), db(count);
    for (std::size_t i = 0; i < count; ++i) db[i] = 10 * std::log10(product[i]);
    return eqCurvePath(x, db, width_, height_);
}

namespace {

QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// The outline of a line of width 2 * `half` through `points`, as a pen with square caps and
// mitred joins (limited to twice the half width) draws it. Filling this one polygon costs a
// quarter of what stroking the path does, which matters at every drag step.
QPolygonF lineOutline(const QPolygonF& line, double half) {
    QPolygonF points;
    for (const QPointF& p : line)
        if (points.isEmpty() || p != points.back()) points << p;
    const qsizetype n = points.size();
    if (n < 2) return {};
    QPolygonF outline(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        // The directions of the segments into and out of the point; the ends have one.
        const QPointF in = unit(i > 0 ? points[i] - points[i - 1] : points[1] - points[0]);
        const QPointF out = unit(i + 1 < n ? points[i + 1] - points[i] : in);
        const QPointF inNormal(-in.y(), in.x()), outNormal(-out.y(), out.x());
        QPointF offset = unit(inNormal + outNormal);
        const double cosine = offset.x() * inNormal.x() + offset.y() * inNormal.y();
        offset = cosine > 0.5 ? offset * (half / cosine) : inNormal * half;
        QPointF at = points[i];
        if (i == 0) at -= in * half;  // the square caps
        if (i == n - 1) at += out * half;
        outline[i] = at + offset;
        outline[2 * n - 1 - i] = at - offset;
    }
    return outline;
}

}  // namespace

void RvGlobalEQPainter::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFF4B755u));
    for (const QPolygonF& run : curve().toSubpathPolygons())
        painter.drawPolygon(lineOutline(run, 1.0), Qt::WindingFill);
    painter.restore();
}
