// The equaliser's response curve against a reference written here from the filter formulas
// (evaluated through tan of half the angle, not through the complex response), and the rules
// of the drawn line.

#include "model/records/rv_global_eq_model.h"
#include "widgets/eq_painter/rv_global_eq_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <complex>

namespace {

// Width and height of the curve's area, handed to every painter below: x runs from 0 to kW over
// the three decades, and dbAt inverts the y mapping against kH.
constexpr double kW = 608.6, kH = 243.2;

// |H| in dB of a biquad at F, evaluated as the complex response H(z) at z = e^{jw}.
double referenceDb(int kind, double g, double f, double q, double hz) {
    const double pi = 3.1415926, fs = 44100;
    // A is the square root of the linear gain, so a peaking stage reaches A² at its own frequency.
    // For example, g = 20 gives A ≈ 3.162 and |H(f)| = 10, which is 20 dB. w0 is the centre
    // frequency in radians per sample at 44.1 kHz.
    const double A = std::pow(10, g / 40), w0 = 2 * pi * f / fs;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    double b0, b1, b2, a0, a1, a2;
    // Kind 0 takes the high-pass coefficients and kind 7 the low-pass ones, and both ignore g.
    // Every other kind, including 2, 3 and 5 in the cases below, is compared against the peaking
    // form.
    if (kind == 0) {
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = b0, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    } else if (kind == 7) {
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = b0, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    } else {
        b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
    }
    // z1 is z⁻¹ on the unit circle at hz, so the numerator and the denominator are the two
    // quadratics in z⁻¹.
    const std::complex<double> z1 = std::polar(1.0, -2 * pi * hz / fs);
    const std::complex<double> h = (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
    return 20 * std::log10(std::abs(h));
}

// Turns all six stages off, so each test enables only the stages it sets; the other fields keep
// their defaults.
RvGlobalEQModel allOff() {
    RvGlobalEQModel r;
    r.globalEQLowCutSwitch = r.globalEQBand1Switch = r.globalEQBand2Switch = 0;
    r.globalEQBand3Switch = r.globalEQBand4Switch = r.globalEQHighCutSwitch = 0;
    return r;
}

// Sub-paths of a path: how many runs the line is broken into, and their points.
std::vector<std::vector<QPointF>> runs(const QPainterPath& path) {
    std::vector<std::vector<QPointF>> out;
    // Each moveTo opens a new run, and every element, the moveTo included, adds its point to the
    // newest run. A path broken twice therefore yields three vectors.
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.isMoveTo()) out.emplace_back();
        out.back().push_back(QPointF(e.x, e.y));
    }
    return out;
}

// Inverse of the painter's vertical mapping as these tests assume it: y = 0 is +25 dB, y = kH is
// −25 dB, and y = kH/2 (121.6) is 0 dB.
double dbAt(double y) {
    return (1 - y / kH) * 50 - 25;
}

}  // namespace

// The grid steps by 1 Hz from 20 to 99 (indices 0–79), by 4 Hz from 100 to 1396 (80–404), by 50 Hz
// from 1400 to 9950 (405–576) and by 100 Hz from 10000 to 20000 (577–677), which gives the 678
// points asserted below.
TEST(EqCurve, FrequenciesCoverTwentyHertzToTwentyKilohertz) {
    const auto& f = eqCurveFrequencies();
    EXPECT_EQ(f.front(), 20);
    EXPECT_EQ(f[79], 99);
    EXPECT_EQ(f[80], 100);
    EXPECT_EQ(f[404], 1396);
    EXPECT_EQ(f[405], 1400);
    EXPECT_EQ(f[576], 9950);
    EXPECT_EQ(f[577], 10000);
    EXPECT_EQ(f.back(), 20000);
}

TEST(EqCurve, EachStageKindMatchesTheReference) {
    struct Case {
        int kind;
        double g, f, q;
    };
    for (const Case& c : {Case{0, 0, 80, 0.7}, Case{2, 20, 1000, 0.7}, Case{3, -12, 250, 2.5},
                          Case{5, 6, 8000, 0.3}, Case{7, 0, 6000, 1.2}}) {
        const auto points = globelEQFilter(c.kind, c.g, c.f, c.q);
        ASSERT_EQ(points.size(), 678u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double hz = eqCurveFrequencies()[i];
            // x counts decades above 20 Hz: 20 Hz gives 0, 1 kHz gives log10(50) ≈ 1.699, and 20
            // kHz gives 3.
            EXPECT_NEAR(points[i].x, std::log10(hz / 20), 1e-12);
            // The reference takes its frequency from the same grid, so any difference comes from
            // the filter, not from the sampling.
            EXPECT_NEAR(points[i].db, referenceDb(c.kind, c.g, c.f, c.q, hz), 1e-4)
                << "kind " << c.kind << " at " << hz << " Hz";
        }
    }
}

TEST(EqCurve, OneBandAtPlusTwentyPeaksAtTwentyNearItsFrequency) {
    RvGlobalEQModel r = allOff();
    r.globalEQBand1Switch = 1, r.globalEQBand1Freq = 1000, r.globalEQBand1Gain = 20;
    r.globalEQBand1Q = 0.7;
    // curve() returns the path without stroking it; a single run holding all 678 points means no
    // point fell outside the drawn range.
    const auto line = runs(RvGlobalEQPainter(kW, kH, r).curve());
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(line[0].size(), 678u);
    // The smallest y is the highest point on screen, which is the peak of the boost.
    const auto top = std::min_element(line[0].begin(), line[0].end(),
                                      [](QPointF a, QPointF b) { return a.y() < b.y(); });
    EXPECT_NEAR(dbAt(top->y()), 20, 0.01);
    // Dividing by kW and multiplying by 3 turns the pixel x back into decades, so the peak must
    // sit at 1000 Hz, that is log10(1000/20).
    EXPECT_NEAR(top->x() / kW * 3, std::log10(50.0), 0.01);
    EXPECT_NEAR(line[0].back().x(), kW, 1e-9);  // the last point at the full width
}

TEST(EqCurve, LowCutOffIsFlatAtZeroAndNothingOnDrawsNothing) {
    RvGlobalEQModel r = allOff();
    // With every stage off, the path has no elements at all rather than a flat line.
    EXPECT_TRUE(RvGlobalEQPainter(kW, kH, r).curve().isEmpty());
    // A low-cut frequency of 19, below the grid's first point, changes nothing: every point lies
    // at kH/2, which is 0 dB.
    r.globalEQLowCutSwitch = 1, r.globalEQLowCutFreq = 19;
    const auto line = runs(RvGlobalEQPainter(kW, kH, r).curve());
    ASSERT_EQ(line.size(), 1u);
    for (QPointF p : line[0]) EXPECT_DOUBLE_EQ(p.y(), kH / 2);
    EXPECT_NEAR(line[0].front().x(), 0, 1e-9);
    EXPECT_NEAR(line[0].back().x(), kW, 1e-9);
    // The high cut's "Off" is flat as well.
    r = allOff();
    r.globalEQHighCutSwitch = 1, r.globalEQHighCutFreq = 20001;
    const auto high = runs(RvGlobalEQPainter(kW, kH, r).curve());
    ASSERT_EQ(high.size(), 1u);
    for (QPointF p : high[0]) EXPECT_DOUBLE_EQ(p.y(), kH / 2);
}

TEST(EqCurve, TwoBandsOverTheTopBreakTheLineAndContinueOnBothSides) {
    RvGlobalEQModel r = allOff();
    r.globalEQBand1Switch = r.globalEQBand2Switch = 1;
    r.globalEQBand1Freq = r.globalEQBand2Freq = 1000;
    r.globalEQBand1Gain = r.globalEQBand2Gain = 20;
    // Two +20 dB bands at 1000 Hz add up to about +40 dB there, above the top. The points around
    // the peak are dropped, and the line splits into one run on each side of peakX.
    const auto line = runs(RvGlobalEQPainter(kW, kH, r).curve());
    ASSERT_EQ(line.size(), 2u);
    const double peakX = std::log10(50.0) / 3 * kW;
    EXPECT_LT(line[0].back().x(), peakX);
    EXPECT_GT(line[1].front().x(), peakX);
    EXPECT_NEAR(line[1].back().x(), kW, 1e-9);
    // The points kept in either run stay inside the limit that eqCurvePath applies; the next test
    // checks that limit exactly.
    for (const auto& run : line)
        for (QPointF p : run) EXPECT_LT(std::abs(dbAt(p.y())), 25.5);
}

TEST(EqCurve, TheLineBreaksOutsideTheRangeAndOnNotANumber) {
    // Trace: 0 and 1 form the first run. 25.5 is dropped, as any |dB| of 25.5 or more is, and
    // 25.49 and 25.48 form the second run. −25.5 and NaN are dropped, and −25.49 and 1 form the
    // third run, which ends at x = 3, the full width.
    const std::vector<double> x{0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8, 2.1, 3};
    const std::vector<double> db{0, 1, 25.5, 25.49, 25.48, -25.5, NAN, -25.49, 1};
    const auto line = runs(eqCurvePath(x, db, kW, kH));
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].size(), 2u);
    ASSERT_EQ(line[1].size(), 2u);  // 25.5 skipped, 25.49 drawn
    EXPECT_NEAR(dbAt(line[1][0].y()), 25.49, 1e-9);
    EXPECT_NEAR(line[1][0].x(), 0.9 / 3 * kW, 1e-9);
    ASSERT_EQ(line[2].size(), 2u);  // -25.5 and NaN skipped
    EXPECT_NEAR(dbAt(line[2][0].y()), -25.49, 1e-9);
    EXPECT_NEAR(line[2].back().x(), kW, 1e-9);
}

TEST(EqCurve, ValuesThePedalCannotMeanNeverBreakTheCurve) {
    RvGlobalEQModel r = allOff();
    // A Q of 0, a negative frequency and a NaN gain must still leave every path coordinate finite,
    // whichever points end up drawn or dropped.
    r.globalEQBand1Switch = 1, r.globalEQBand1Q = 0;      // no bandwidth
    r.globalEQBand2Switch = 1, r.globalEQBand2Freq = -1;  // the filler FF FF FF FF
    r.globalEQBand3Switch = 1, r.globalEQBand3Gain = NAN;
    const QPainterPath path = RvGlobalEQPainter(kW, kH, r).curve();
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_TRUE(std::isfinite(path.elementAt(i).x));
        EXPECT_TRUE(std::isfinite(path.elementAt(i).y));
    }
}

namespace {

// How much of the accent colour a pixel holds, 0 to 1 (the accent's red is 0xF4).
double coverage(const QImage& image, int x, int y) {
    // On the black background, the red channel grows with how much of the pixel the accent line
    // covers.
    return qRed(image.pixel(x, y)) / double(0xF4);
}
double columnCoverage(const QImage& image, int x) {
    // Summing one column of a horizontal line gives its thickness in pixels, so a 2-wide line sums
    // to about 2.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) sum += coverage(image, x, y);
    return sum;
}
QImage drawn(const RvGlobalEQModel& r, QPointF origin) {
    // Filled black, then translated so the curve area starts at origin inside the 700 by 300
    // image, which leaves room for the line's ends.
    QImage image(700, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(origin);
    RvGlobalEQPainter(kW, kH, r).paint(painter);
    return image;
}

}  // namespace

// The drawn line is 2 wide along its whole length, with square ends half its width beyond the
// first and last points, and passes over every point of the curve.
TEST(EqCurve, TheLineIsDrawnTwoWideWithSquareEndsThroughEveryPoint) {
    const QPointF origin(20, 20);
    RvGlobalEQModel flat = allOff();
    flat.globalEQLowCutSwitch = 1, flat.globalEQLowCutFreq = 19;
    const QImage line = drawn(flat, origin);
    // With the origin at 20, the first point is at x = 20, so its square end covers column 19
    // fully; the last point is at 628.6, so its end reaches 629.6.
    for (int x : {19, 100, 400, 628}) EXPECT_NEAR(columnCoverage(line, x), 2, 0.1) << x;
    EXPECT_NEAR(columnCoverage(line, 629), 1.2, 0.1);  // the end at 628.6 + 1: 0.6 of the column
    // Column 17 lies beyond the end at x = 19, and column 630 lies beyond 629.6, so both stay
    // black.
    EXPECT_EQ(columnCoverage(line, 17), 0);
    EXPECT_EQ(columnCoverage(line, 630), 0);

    RvGlobalEQModel peak = allOff();
    // A +12 dB band with Q 4 and a high cut at 8000 Hz keep the curve within range, so it forms
    // one run and every point is checked.
    peak.globalEQBand2Switch = 1, peak.globalEQBand2Freq = 1000, peak.globalEQBand2Gain = 12;
    peak.globalEQBand2Q = 4;
    peak.globalEQHighCutSwitch = 1, peak.globalEQHighCutFreq = 8000, peak.globalEQHighCutQ = 0.7;
    const QImage curve = drawn(peak, origin);
    const auto points = runs(RvGlobalEQPainter(kW, kH, peak).curve());
    ASSERT_EQ(points.size(), 1u);
    for (QPointF p : points[0]) {
        const QPointF at = p + origin;
        // int() truncates to the pixel that contains the point; at least half coverage there means
        // the stroke passes over it.
        EXPECT_GE(coverage(curve, int(at.x()), int(at.y())), 0.5) << at.x() << "," << at.y();
    }
}
