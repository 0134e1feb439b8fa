/*
 * Exercises RvAlgorithmSlider: first its static helpers divisionsFor, wheelNotch and
 * sliderInputLength through data tables, then a live widget built from a Config of title, min,
 * max, value, step, conversion code and tag. Each widget test shows the slider in a window, spies
 * on changed, and drives it by wheel events, typing into valueField, or press, move and release on
 * the track. apply plays the part of a refresh from outside: it must never emit changed, and it
 * must not override a drag or typed text in progress.
 */
#include "widget_test_support.h"

#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/sliders/rv_algorithm_slider.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace widget_test;

class RvAlgorithmSliderTest : public QObject {
    Q_OBJECT

    static RvAlgorithmSlider::Config config(double min, double max, double value, double step,
                                            const QString& code = QStringLiteral("ValToStr_021")) {
        // Positional aggregate init, so these fields must stay in the order of the Config members.
        return {QStringLiteral("Level"), min, max, value, step, code, QStringLiteral("DLY")};
    }
    static RealSliderBase* track(RvAlgorithmSlider& s) {
        // Down-cast to reach xFor, divisions and value on the track, which the drag tests need.
        return static_cast<RealSliderBase*>(s.slider());
    }
    // Collects the first argument of each changed emission as a double, in emission order.
    static QList<double> reports(const QSignalSpy& spy) {
        QList<double> values;
        for (const auto& args : spy) values.append(args.at(0).toDouble());
        return values;
    }

private slots:
    // Steps counted as (max - min) / step: 10 and 11 steps snap with that many divisions, but 12
    // or more give a continuous track (0). A range below one step or a zero step is also
    // continuous.
    void divisions_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("divisions");
        QTest::newRow("0..10 step 1 snaps") << 0.0 << 10.0 << 1.0 << 10;
        QTest::newRow("0..11 step 1 snaps") << 0.0 << 11.0 << 1.0 << 11;
        QTest::newRow("0..12 step 1 continuous") << 0.0 << 12.0 << 1.0 << 0;
        QTest::newRow("0..100 step 1 continuous") << 0.0 << 100.0 << 1.0 << 0;
        QTest::newRow("range below one step") << 0.0 << 0.5 << 1.0 << 0;
        QTest::newRow("no step") << 0.0 << 10.0 << 0.0 << 0;
    }
    void divisions() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(int, divisions);
        QCOMPARE(RvAlgorithmSlider::divisionsFor(min, max, step), divisions);
    }

    // x is the wheel delta, so 120 is one notch. A range wider than 300 moves a tenth of the
    // range: 500 goes to 600, and 950 is clamped to 1000. Narrower ranges move one step, except
    // that step 0.01 moves 0.1. On -60..0, -0.2 plus 0.5 is clamped to 0.
    void wheelNotch_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("result");
        QTest::newRow("above 300: a tenth of the range")
            << 0.0 << 1000.0 << 1.0 << 500.0 << 120.0 << 600.0;
        QTest::newRow("above 300: clamped at max")
            << 0.0 << 1000.0 << 1.0 << 950.0 << 120.0 << 1000.0;
        QTest::newRow("above 300: down") << 0.0 << 1000.0 << 1.0 << 500.0 << -120.0 << 400.0;
        QTest::newRow("step 1 up") << 0.0 << 100.0 << 1.0 << 50.0 << 120.0 << 51.0;
        QTest::newRow("step 1 down") << 0.0 << 100.0 << 1.0 << 50.0 << -120.0 << 49.0;
        QTest::newRow("step 1 at max") << 0.0 << 100.0 << 1.0 << 100.0 << 120.0 << 100.0;
        QTest::newRow("small step moves 0.1") << 0.0 << 1.0 << 0.01 << 0.5 << 120.0 << 0.6;
        QTest::newRow("negative range") << -60.0 << 0.0 << 0.5 << -0.2 << 120.0 << 0.0;
    }
    void wheelNotch() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(double, value);
        QFETCH(double, x);
        QFETCH(double, result);
        QCOMPARE(RvAlgorithmSlider::wheelNotch(value, min, max, step, x), result);
    }

    // Length is the widest text the range can need: 0..100 writes 100.0 (5), -20..20 adds one for
    // the sign (5), 20000 needs 7, 0..1 in hundredths takes 0.25 (4), and -60..0 in tenths takes
    // -59.5 (5).
    void inputLength_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("length");
        QTest::newRow("100 written 100.0") << 0.0 << 100.0 << -1 << 5;
        QTest::newRow("negative minimum adds one") << -20.0 << 20.0 << -1 << 5;
        QTest::newRow("20000") << 0.0 << 20000.0 << -1 << 7;
        QTest::newRow("0..1 in hundredths takes 0.25") << 0.0 << 1.0 << 2 << 4;
        QTest::newRow("-60..0 in halves takes -59.5") << -60.0 << 0.0 << 1 << 5;
    }
    void inputLength() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        QFETCH(int, length);
        QCOMPARE(sliderInputLength(min, max, precision), length);
    }

    void initTestCase() { AnimationScale::setFactor(0); }

    void guardAndDisplay() {
        // A start value of 150, above the max of 100, comes out as 0 rather than 100. A NaN value
        // also comes out as 0.
        RvAlgorithmSlider slider(config(0, 100, 150, 1));
        QCOMPARE(slider.value(), 0.0);
        QCOMPARE(slider.valueField()->text(), QStringLiteral("0"));
        slider.apply(config(0, 100, std::numeric_limits<double>::quiet_NaN(), 1));
        QCOMPARE(slider.value(), 0.0);
        // With this conversion code the text carries an ms suffix, and a 0.5 step shows one
        // decimal.
        slider.apply(config(0, 1000, 350, 1, QStringLiteral("ValToStr_025")));
        QCOMPARE(slider.valueField()->text(), QStringLiteral("350ms"));
        slider.apply(config(0, 100, 12.5, 0.5, QStringLiteral("ValToStr_025")));
        QCOMPARE(slider.valueField()->text(), QStringLiteral("12.5ms"));
    }

    void wheelNotchesAddUpAndZeroDeltaIsIgnored() {
        auto* slider = new RvAlgorithmSlider(config(0, 1000, 500, 1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);

        // wheel reports whether the slider took the event, and a horizontal-only delta is refused.
        QVERIFY(!wheel(slider, 0, 120));  // sideways only: passed on, nothing changes
        QCOMPARE(spy.count(), 0);
        wheel(slider, 60);
        QCOMPARE(spy.count(), 0);  // half a notch
        // Two half notches add up to one notch, which moves a tenth of the 0..1000 range: 500 to
        // 600.
        QVERIFY(wheel(slider, 60));
        QCOMPARE(reports(spy), QList<double>{600});
        // Five notches at 100 each would reach 1100, so the sum is clamped to 1000 and shown
        // without decimals.
        wheel(slider, 120 * 5);  // five notches in one event, clamped at the top
        QCOMPARE(reports(spy).last(), 1000.0);
        QCOMPARE(slider->valueField()->text(), QStringLiteral("1000"));
        wheel(slider, -90);
        // -90 is not a full notch, and reversing direction drops it, so +60 does not complete a
        // notch either and no third report appears.
        wheel(slider, 60);  // the turn back starts a new count
        QCOMPARE(spy.count(), 2);
    }

    void wheelStepsBySmallIncrements() {
        auto* slider = new RvAlgorithmSlider(config(0, 1, 0.5, 0.01));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        wheel(slider, 120);
        wheel(slider, 120);
        wheel(slider, 120);
        // Each notch on a 0.01 step moves 0.1, and the text keeps two decimals because of the
        // step.
        QCOMPARE(reports(spy), (QList<double>{0.6, 0.7, 0.8}));
        QCOMPARE(slider->valueField()->text(), QStringLiteral("0.80"));
    }

    void typedValues_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("reported");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below range") << 0.0 << 100.0 << 1.0 << "-5" << 0.0 << "0";
        QTest::newRow("above range") << 0.0 << 100.0 << 1.0 << "400" << 100.0 << "100";
        QTest::newRow("rounded to the step") << 0.0 << 100.0 << 1.0 << "42.6" << 43.0 << "43";
        QTest::newRow("tenths") << 0.0 << 10.0 << 0.1 << "3.14" << 3.1 << "3.1";
        QTest::newRow("hundredths fit") << 0.0 << 1.0 << 0.01 << "0.25" << 0.25 << "0.25";
    }
    void typedValues() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(QString, typed);
        QFETCH(double, reported);
        QFETCH(QString, shown);
        // Starting one step above min means that clamping a typed value to min is still a change
        // that gets reported.
        auto* slider = new RvAlgorithmSlider(config(min, max, min + step, step));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        typeAndLeave(slider->valueField(), typed);
        QCOMPARE(reports(spy), QList<double>{reported});
        QCOMPARE(slider->value(), reported);
        QCOMPARE(slider->valueField()->text(), shown);
    }

    void unreadableTextKeepsTheValueAndSendsNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("two points") << "1..2";
        QTest::newRow("lone minus") << "-";
        QTest::newRow("emptied") << "";
    }
    // Text that cannot be read as a number sends nothing, keeps -12, and restores the text with
    // its unit.
    void unreadableTextKeepsTheValueAndSendsNothing() {
        QFETCH(QString, typed);
        auto* slider =
            new RvAlgorithmSlider(config(-60, 0, -12, 1, QStringLiteral("ValToStr_039")));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        typeAndLeave(slider->valueField(), typed);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(slider->value(), -12.0);
        QCOMPARE(slider->valueField()->text(), QStringLiteral("-12dB"));
    }

    void fieldFilterAndCommitKeys() {
        auto* slider =
            new RvAlgorithmSlider(config(0, 1000, 350, 1, QStringLiteral("ValToStr_025")));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        FilteredLineEdit* field = slider->valueField();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_End);
        // Typing at the end of 350ms drops the unit but keeps the digits, giving 3501.
        QTest::keyClick(field, Qt::Key_1);  // the unit goes, the digit stays
        QCOMPARE(field->text(), QStringLiteral("3501"));
        QTest::keyClicks(field, "x9.");  // letters refused; at most 6 characters (1000.0)
        // With the limit of six characters taken from 1000.0, only 9 and the point get in, and the
        // letter is refused.
        QCOMPARE(field->text(), QStringLiteral("35019."));
        QTest::keyClick(field, Qt::Key_Return);
        // Return commits 35019., which is clamped to the max of 1000.
        QCOMPARE(reports(spy), QList<double>{1000});
        // Entered without typing, the field shows what its owner gives and sends nothing when
        // left.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        // Focus came from a click with no typing, so apply may still rewrite the field; leaving it
        // after that sends nothing.
        slider->apply(config(0, 1000, 420, 1, QStringLiteral("ValToStr_025")));
        QCOMPARE(field->text(), slider->displayText(420));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!field->hasFocus());
        QCOMPARE(reports(spy), QList<double>{1000});
        QCOMPARE(field->text(), slider->displayText(420));
    }

    void dragReportsWholeSteps() {
        auto* slider = new RvAlgorithmSlider(config(0, 100, 50, 1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        RealSliderBase* t = track(*slider);
        // Pressing where the value already is (50) sends nothing.
        press(t, 50);
        QCOMPARE(spy.count(), 0);
        // A 0.2 pixel move stays inside the current step, so nothing is reported.
        moveTo(t, QPointF(t->xFor(50) + 0.2, 5));  // less than a step
        QCOMPARE(spy.count(), 0);
        moveTo(t, pointFor(t, 62));
        // A move past the left end clamps to min, reporting 0.
        moveTo(t, QPointF(0, 5));  // past the left end
        release(t);
        QCOMPARE(reports(spy), (QList<double>{62, 0}));
        QCOMPARE(slider->valueField()->text(), QStringLiteral("0"));
    }

    void slowDragOfOddStepsStillReports() {
        // One tenth in binary reals, and half steps on a continuous track.
        auto* slider = new RvAlgorithmSlider(config(0, 10, 0.2, 0.1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        RealSliderBase* t = track(*slider);
        // 0.3 must be reported exactly as 0.3, even though 0.1 has no exact binary form.
        press(t, 0.3);
        release(t);
        QCOMPARE(reports(spy), QList<double>{0.3});

        slider->apply(config(0, 10, 5, 0.5));
        spy.clear();
        press(t, 5);
        const double from = t->xFor(5);
        const double to = t->xFor(6);
        // Half-pixel moves from the x of 5 to the x of 6 must still reach 5.5 and 6, so tiny moves
        // add up across each step.
        for (double x = from; x <= to; x += 0.5) moveTo(t, QPointF(x, 5));
        release(t);
        QCOMPARE(reports(spy), (QList<double>{5.5, 6}));
    }

    void snappingSlider() {
        auto* slider = new RvAlgorithmSlider(config(0, 10, 0, 1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        RealSliderBase* t = track(*slider);
        QCOMPARE(t->divisions(), 10);
        // Ten divisions on 0..10 snap a press at 6.6 to 7.
        press(t, 6.6);
        release(t);
        QCOMPARE(reports(spy), QList<double>{7});
    }

    void dragCommitsTypedTextFirst() {
        auto* slider = new RvAlgorithmSlider(config(0, 100, 50, 1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        FilteredLineEdit* field = slider->valueField();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "70");
        // A press on the track first commits the uncommitted typed 70 and then reports the pressed
        // 20.
        press(track(*slider), 20);
        release(track(*slider));
        QCOMPARE(reports(spy), (QList<double>{70, 20}));
    }

    void aRefreshDuringADragIsShownAtTheRelease() {
        auto* slider = new RvAlgorithmSlider(config(-60, 0, -20, 0.5));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        RealSliderBase* t = track(*slider);

        // The last refresh of the hold is shown when the user lets go, and not reported; a move
        // of less than a step after it sends nothing, so the refresh still stands.
        press(t, -25);
        // Both refreshes land during the hold; only the last, -45, is kept for the release.
        slider->apply(config(-60, 0, -40, 0.5));
        slider->apply(config(-60, 0, -45, 0.5));
        moveTo(t, QPointF(t->xFor(-25) + 0.2, t->height() / 2.0));
        QCOMPARE(slider->value(), -25.0);
        release(t);
        QCOMPARE(slider->value(), -45.0);
        QCOMPARE(t->value(), -45.0);
        QCOMPARE(slider->valueField()->text(), slider->displayText(-45));
        // Only the press was reported, because the refresh values are shown but never sent.
        QCOMPARE(reports(spy), QList<double>{-25});

        // A step the user sends after the refresh wins: the pedal then holds the user's value.
        press(t, -30);
        slider->apply(config(-60, 0, -45, 0.5));
        moveTo(t, pointFor(t, -31));
        release(t);
        QCOMPARE(slider->value(), -31.0);
        // The press at -30 and the move to -31 are both reported, and the -45 refresh given in
        // between is dropped.
        QCOMPARE(reports(spy), (QList<double>{-25, -30, -31}));
    }

    void updateInPlace() {
        auto* slider = new RvAlgorithmSlider(config(0, 100, 50, 1));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvAlgorithmSlider::changed);
        RealSliderBase* t = track(*slider);

        // A refresh never reports.
        slider->apply(config(0, 100, 30, 1));
        QCOMPARE(slider->valueField()->text(), QStringLiteral("30"));
        QCOMPARE(spy.count(), 0);

        // A refresh while the user drags keeps the drag.
        press(t, 80);
        // The refresh arrives while held, so the drag's 80 stays on both the slider and the track.
        slider->apply(config(0, 100, 30, 1));
        QCOMPARE(slider->value(), 80.0);
        QCOMPARE(t->value(), 80.0);
        moveTo(t, pointFor(t, 85));
        release(t);
        QCOMPARE(reports(spy), (QList<double>{80, 85}));
        QCOMPARE(slider->valueField()->text(), QStringLiteral("85"));

        // A refresh while the user types keeps the typed text.
        FilteredLineEdit* field = slider->valueField();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "7");
        slider->apply(config(0, 100, 40, 1));
        QCOMPARE(field->text(), QStringLiteral("7"));
        // Losing focus commits the typed 7; a refresh after that rewrites the field to 40.
        field->clearFocus();
        QCOMPARE(reports(spy).last(), 7.0);
        slider->apply(config(0, 100, 40, 1));
        QCOMPARE(field->text(), QStringLiteral("40"));
    }
};

QTEST_MAIN(RvAlgorithmSliderTest)
#include "rv_algorithm_slider_test.moc"
