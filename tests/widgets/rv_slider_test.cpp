/*
 * Exercises RvSlider, a whole-number slider whose Config has no step. First the static wheelStep
 * is checked through a table, then a live widget is tested for wheel, drag, typed text, unit text
 * and field size. Each widget test shows the slider in a window, spies on changed, drives the
 * valueField or the track, and checks the reports and the text shown.
 */
#include "widget_test_support.h"

#include "widgets/controls/filtered_line_edit.h"
#include "widgets/sliders/rv_slider.h"

#include <QSignalSpy>
#include <QTest>

using namespace widget_test;

class RvSliderTest : public QObject {
    Q_OBJECT

    static RvSlider::Config config(double min, double max, double value,
                                   const QString& code = QStringLiteral("ValToStr_021")) {
        // Fields are set by name on a default Config, so any member not set here keeps its
        // default.
        RvSlider::Config c;
        c.min = min;
        c.max = max;
        c.value = value;
        c.title = QStringLiteral("Volume");
        c.conversionCode = code;
        return c;
    }
    static RealSliderBase* track(RvSlider& s) { return static_cast<RealSliderBase*>(s.slider()); }
    static QList<double> reports(const QSignalSpy& spy) {
        QList<double> values;
        for (const auto& args : spy) values.append(args.at(0).toDouble());
        return values;
    }

private slots:
    // wheelStep returns an empty optional at the limit it is heading for, and otherwise moves one
    // unit. A limit that is not whole caps the move: from 9.5 up gives 10, from 0.5 down gives
    // 0.1, and from 9.2 up gives 9.5.
    void wheelStep_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("result");  // NaN: nothing reported
        // NaN marks the rows where wheelStep returns nothing, which is why they are checked with
        // isnan.
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("at max, up") << 0.0 << 100.0 << 100.0 << 1 << none;
        QTest::newRow("at max, down") << 0.0 << 100.0 << 100.0 << -1 << 99.0;
        QTest::newRow("at min, down") << 0.0 << 100.0 << 0.0 << -1 << none;
        QTest::newRow("tempo up") << 40.0 << 300.0 << 120.0 << 1 << 121.0;
        QTest::newRow("fraction below max stops at max") << 0.1 << 10.0 << 9.5 << 1 << 10.0;
        QTest::newRow("fraction above min stops at min") << 0.1 << 10.0 << 0.5 << -1 << 0.1;
        QTest::newRow("fractional max") << 0.0 << 9.5 << 9.2 << 1 << 9.5;
    }
    void wheelStep() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(int, direction);
        QFETCH(double, result);
        const auto step = RvSlider::wheelStep(value, min, max, direction);
        if (std::isnan(result)) {
            QVERIFY(!step);
        } else {
            QVERIFY(step);
            QCOMPARE(*step, result);
        }
    }

    void wheel() {
        auto* slider = new RvSlider(config(0, 100, 100));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvSlider::changed);
        // At the max of 100 a notch up sends nothing, and a horizontal delta sends nothing either.
        widget_test::wheel(slider, 120);
        QCOMPARE(spy.count(), 0);
        widget_test::wheel(slider, 0, -120);
        QCOMPARE(spy.count(), 0);
        widget_test::wheel(slider, -40);
        // -40 and -80 add up to 120, one full notch down: 100 goes to 99.
        widget_test::wheel(slider, -80);  // two thirds of a notch make one
        QCOMPARE(reports(spy), QList<double>{99});
        QCOMPARE(slider->valueField()->text(), QStringLiteral("99"));
    }

    void dragSendsTheWholeNumberShown() {
        auto* slider = new RvSlider(config(0, 100, 10));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvSlider::changed);
        RealSliderBase* t = track(*slider);
        // The press at 37.6 is sent as the shown whole number, 38. A 0.1 pixel move keeps 38, so
        // it is not sent again.
        press(t, 37.6);
        moveTo(t, QPointF(t->xFor(37.6) + 0.1, 5));  // same whole number: sent once
        release(t);
        QCOMPARE(reports(spy), QList<double>{38});
        QCOMPARE(slider->valueField()->text(), QStringLiteral("38"));

        // A refresh during a drag keeps the drag; a refresh never reports.
        press(t, 60);
        // The refresh to 38 during the hold is dropped; the one after release takes effect without
        // a report.
        slider->apply(config(0, 100, 38));
        QCOMPARE(slider->value(), 60.0);
        release(t);
        slider->apply(config(0, 100, 61));
        QCOMPARE(slider->value(), 61.0);
        QCOMPARE(reports(spy), (QList<double>{38, 60}));
    }

    void typedValues_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<double>>("reported");
        // Empty text reads as 0 and is clamped to 40. Text that is not a whole number, or has a
        // misplaced minus, sends nothing and restores 120.
        QTest::newRow("empty counts as 0, clamped") << "" << QList<double>{40};
        QTest::newRow("inside") << "250" << QList<double>{250};
        QTest::newRow("below") << "20" << QList<double>{40};
        QTest::newRow("above") << "400" << QList<double>{300};
        QTest::newRow("not whole") << "1.5" << QList<double>{};
        QTest::newRow("lone minus") << "-" << QList<double>{};
        QTest::newRow("two minus signs") << "1-" << QList<double>{};
    }
    void typedValues() {
        QFETCH(QString, typed);
        QFETCH(QList<double>, reported);
        auto* slider = new RvSlider(config(40, 300, 120));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvSlider::changed);
        typeAndLeave(slider->valueField(), typed);
        QCOMPARE(reports(spy), reported);
        const double expected = reported.isEmpty() ? 120 : reported.first();
        QCOMPARE(slider->value(), expected);
        QCOMPARE(slider->valueField()->text(), QString::number(expected));
    }

    void unitTextIsRefusedWhenLeftUntouched() {
        // The field shows the value with a unit. Focusing in and out without typing must not parse
        // that text, so nothing is sent.
        auto* slider = new RvSlider(config(-60, 0, -5, QStringLiteral("ValToStr_140")));
        auto window = showInWindow(slider);
        QSignalSpy spy(slider, &RvSlider::changed);
        QCOMPARE(slider->valueField()->text(), QStringLiteral("-5dB"));
        slider->valueField()->setFocus(Qt::MouseFocusReason);
        slider->valueField()->clearFocus();
        QCOMPARE(spy.count(), 0);
    }

    void fieldLengthAndWidth() {
        auto* slider = new RvSlider(config(-20, 20, 0, QStringLiteral("ValToStr_140")));
        auto window = showInWindow(slider);
        // The -20..20 range with this conversion code gets a 5-character limit and a width of 64.
        QCOMPARE(slider->valueField()->maxInputLength(), 5);
        QCOMPARE(slider->valueField()->width(), 64);
        slider->apply(config(40, 300, 120));
        // Applying a new range and default code resizes the field in place.
        QCOMPARE(slider->valueField()->width(), 30);
    }
};

QTEST_MAIN(RvSliderTest)
#include "rv_slider_test.moc"
