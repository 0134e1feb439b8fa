/*
 * Checks EQSliderWidget, a track with a value field: its static rounding and length rules, typed
 * and dragged entries, wheel notches, show-only progress bars and two layouts. A user changes the
 * value by dragging the track, turning the wheel, or typing and then leaving the field, and these
 * changes are reported through changed. An owner's apply() only refreshes what is shown, never
 * reports, and is ignored while the track is held. Tests that need focus or mouse input build a
 * Shown, which puts the slider and a second line edit in an active window.
 */
#include "kit_test_support.h"

#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/eq_slider/eq_slider_widget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <limits>

using namespace kit_test;

class EqSliderTest : public QObject {
    Q_OBJECT

    static EQSliderWidget::Config config(double min, double max, double value, double step,
                                         const QString& code = QStringLiteral("ValToStr_021")) {
        // Every test slider is 300 by 40 unless a test changes it; the conversion code is passed
        // through as given.
        EQSliderWidget::Config c;
        c.min = min;
        c.max = max;
        c.value = value;
        c.step = step;
        c.conversionCode = code;
        c.width = 300;
        c.height = 40;
        c.sizeBoxHeight = 6;
        return c;
    }
    static RealSliderBase* track(EQSliderWidget& s) {
        return static_cast<RealSliderBase*>(s.slider());
    }
    static QPoint at(RealSliderBase* t, double value) {
        // Rounds the track's x for value to the nearest pixel, half way down, so a press there
        // lands on the value the test names.
        return QPoint(int(std::lround(t->xFor(value))), t->height() / 2);
    }
    static QList<double> reports(const QSignalSpy& spy) {
        QList<double> values;
        for (const auto& args : spy) values.append(args.at(0).toDouble());
        return values;
    }

    struct Shown {
        // Declared before slider and other, so the window exists when their initialisers take
        // window.get(); it deletes both along with itself.
        std::unique_ptr<QWidget> window = makeWindow();
        EQSliderWidget* slider;
        QLineEdit* other;  // where Tab takes the focus
        explicit Shown(const EQSliderWidget::Config& c)
            : slider(new EQSliderWidget(c, window.get())), other(new QLineEdit(window.get())) {
            slider->move(40, 40);
            // Placed well below the slider, so Tab from the field has somewhere to go.
            other->move(40, 400);
            if (!showAndActivate(window.get())) qWarning("window not active");
        }
    };

    // A real click focuses the field, Ctrl+A and Delete empty it so only `text` is read, and Tab
    // leaves it, which is when the entry is taken.
    static void typeAndLeave(QWidget* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

private slots:
    // dragValue rounds to the precision the step gives and clamps to the range: 49.6 with step 1
    // gives 50, 3.14159 with step 0.1 gives 3.1, and -25 and 20400 come back as -20 and 20000.
    void dragValues_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("stored");
        QTest::newRow("step 1 rounds 49.6 up") << 0.0 << 100.0 << 1.0 << 49.6 << 50.0;
        QTest::newRow("step 0.1 keeps one decimal") << 0.0 << 10.0 << 0.1 << 3.14159 << 3.1;
        QTest::newRow("below the range") << -20.0 << 20.0 << 1.0 << -25.0 << -20.0;
        QTest::newRow("above the range") << 19.0 << 20000.0 << 1.0 << 20400.0 << 20000.0;
    }
    void dragValues() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(double, position);
        QFETCH(double, stored);
        // The widget is built only to get precision() for its step; it is never shown.
        EQSliderWidget s(config(min, max, min, step));
        QCOMPARE(EQSliderWidget::dragValue(position, min, max, s.precision()), stored);
    }

    // Out-of-range typing is clamped and reported once: 25 on -20 to 20 reports 20 and shows 20dB,
    // and 5 on 20 to 20000 reports 20. In range, 3.14 with step 0.1 gives 3.1, and 42.6 with step
    // 1 gives 43.
    void typedEntries_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("reported");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above the range stores max") << -20.0 << 20.0 << 1.0 << "ValToStr_140"
                                                    << "25" << 20.0 << "20dB";
        QTest::newRow("below the range stores min") << 20.0 << 20000.0 << 1.0 << "ValToStr_021"
                                                    << "5" << 20.0 << "20";
        QTest::newRow("rounded to the decimals") << 0.0 << 10.0 << 0.1 << "ValToStr_021"
                                                 << "3.14" << 3.1 << "3.1";
        QTest::newRow("whole steps") << 0.0 << 100.0 << 1.0 << "ValToStr_021"
                                     << "42.6" << 43.0 << "43";
    }
    void typedEntries() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(double, reported);
        QFETCH(QString, shown);
        Shown s(config(min, max, min, step, code));
        QSignalSpy spy(s.slider, &EQSliderWidget::changed);
        typeAndLeave(s.slider->valueField(), typed);
        // Exactly one report, with the stored value, and the field is rewritten with its display
        // text.
        QCOMPARE(reports(spy), QList<double>{reported});
        QCOMPARE(s.slider->value(), reported);
        QCOMPARE(s.slider->valueField()->text(), shown);
    }

    // Each expected length is the character count of the row's name, max written with one decimal:
    // "20000.0" has 7.
    void inputLengths_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("length");
        QTest::newRow("20000.0") << 20000.0 << 7;
        QTest::newRow("100.0") << 100.0 << 5;
        QTest::newRow("10.0") << 10.0 << 4;
        QTest::newRow("20.0") << 20.0 << 4;
    }
    void inputLengths() {
        QFETCH(double, max);
        QFETCH(int, length);
        QCOMPARE(EQSliderWidget::inputLength(max), length);
    }

    void shownTextIsWholeAndOffNames() {
        EQSliderWidget gain(config(-20, 20, -20, 1, QStringLiteral("ValToStr_140")));
        QCOMPARE(gain.valueField()->text(), QStringLiteral("-20dB"));  // longer than 4: shown
        EQSliderWidget cut(config(19, 20000, 19, 1, QStringLiteral("ValToStr_022")));
        QCOMPARE(cut.valueField()->text(), QStringLiteral("Off"));
        // A NaN value given through apply() leaves this slider at its min of 19.
        cut.apply(config(19, 20000, std::numeric_limits<double>::quiet_NaN(), 1,
                         QStringLiteral("ValToStr_022")));
        QCOMPARE(cut.value(), 19.0);
    }

    void dragReportsEveryStepAndThePointer() {
        Shown s(config(0, 100, 50, 1));
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        QSignalSpy pointer(s.slider, &EQSliderWidget::pointer);
        RealSliderBase* t = track(*s.slider);
        // The press reports the value under it and signals pointer(true) once.
        QTest::mousePress(t, Qt::LeftButton, {}, at(t, 20));
        QCOMPARE(pointer.count(), 1);
        QCOMPARE(pointer.at(0).at(0).toBool(), true);
        QTest::mouseMove(t, at(t, 20) + QPoint(0, 1));  // the same value again
        QTest::mouseMove(t, at(t, 75));
        QTest::mouseMove(t, QPoint(t->width() + 50, 5));  // past the end
        QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(t->width() + 50, 5));
        // One report for the press and one for each move, including the move that lands on 20
        // again; the move past the end is clamped to 100, and the release at that same point adds
        // no report.
        QCOMPARE(reports(changed), (QList<double>{20, 20, 75, 100}));
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("100"));
        QCOMPARE(pointer.count(), 2);
        QCOMPARE(pointer.at(1).at(0).toBool(), false);
        // The release sends pointer(false, value) with the final value.
        QCOMPARE(pointer.at(1).at(1).toDouble(), 100.0);
        // Each reported value is the one shown while it is reported.
        QString shownAtReport;
        // Records the field's text during each emission, to show that the field is updated before
        // changed goes out.
        connect(s.slider, &EQSliderWidget::changed, this,
                [&] { shownAtReport = s.slider->valueField()->text(); });
        QTest::mousePress(t, Qt::LeftButton, {}, at(t, 33.4));
        QTest::mouseRelease(t, Qt::LeftButton, {}, at(t, 33.4));
        // The press at 33.4 stores a whole step, whose plain number text must equal what the field
        // showed.
        QCOMPARE(shownAtReport, QStringLiteral("%1").arg(s.slider->value()));
    }

    void refreshNeverReportsAndTheDragWins() {
        Shown s(config(0, 100, 50, 1));
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        RealSliderBase* t = track(*s.slider);
        // apply() outside a drag updates value and text without a report.
        s.slider->apply(config(0, 100, 30, 1));
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("30"));
        QCOMPARE(changed.count(), 0);

        QTest::mousePress(t, Qt::LeftButton, {}, at(t, 80));
        s.slider->apply(config(0, 100, 30, 1));  // an echo of an older value
        // While the track is held, apply() does not move it.
        QCOMPARE(s.slider->value(), 80.0);
        QTest::mouseMove(t, at(t, 85));
        QTest::mouseRelease(t, Qt::LeftButton, {}, at(t, 85));
        QCOMPARE(reports(changed), (QList<double>{80, 85}));
        // After the release the same apply() takes effect.
        s.slider->apply(config(0, 100, 30, 1));
        QCOMPARE(s.slider->value(), 30.0);
    }

    void aFieldLeftUntypedFollowsItsOwnerAndReportsNothing() {
        Shown s(config(-20, 20, 4, 1, QStringLiteral("ValToStr_140")));
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        FilteredLineEdit* field = s.slider->valueField();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        // apply() rewrites the field even while it has the focus.
        s.slider->apply(config(-20, 20, -7, 1, QStringLiteral("ValToStr_140")));
        QCOMPARE(field->text(), QStringLiteral("-7dB"));
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        // Leaving a field nobody typed in reports nothing, so the owner's -7 stays.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(field->text(), QStringLiteral("-7dB"));
    }

    void unreadableTypingKeepsTheValue_data() {
        QTest::addColumn<QString>("typed");
        // A lone minus, an emptied field and a second decimal point are each rejected as a number.
        QTest::newRow("lone minus") << "-";
        QTest::newRow("emptied") << "";
        QTest::newRow("two points") << "1..2";
    }
    void unreadableTypingKeepsTheValue() {
        QFETCH(QString, typed);
        Shown s(config(20, 20000, 1000, 1, QStringLiteral("ValToStr_021")));
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        typeAndLeave(s.slider->valueField(), typed);
        // Nothing is reported, and the field returns to the stored 1000.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s.slider->value(), 1000.0);
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("1000"));
    }

    void inoperableSliderTakesTypingOnly() {
        auto c = config(0, 100, 50, 1);
        // With operation off, the track ignores dragging and the wheel, but the field still takes
        // typing.
        c.operation = false;
        Shown s(c);
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        RealSliderBase* t = track(*s.slider);
        QTest::mousePress(t, Qt::LeftButton, {}, at(t, 10));
        QTest::mouseMove(t, at(t, 90));
        QTest::mouseRelease(t, Qt::LeftButton, {}, at(t, 90));
        // A whole notch up, sent to the slider widget itself, the same way wheelMovesByNotches
        // moves it.
        QWheelEvent wheel(QPointF(5, 5), t->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.slider, &wheel);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s.slider->value(), 50.0);
        // The field is drawn with the colour the test expects for this state.
        QVERIFY(s.slider->valueField()->styleSheet().contains(QStringLiteral("#ff666666")));
        typeAndLeave(s.slider->valueField(), QStringLiteral("64"));
        QCOMPARE(reports(changed), QList<double>{64});

        c.enabled = false;  // neither: the field no longer takes the focus
        s.slider->apply(c);
        // With enabled off as well, typing is refused too.
        QVERIFY(!s.slider->canType());
        QTest::mouseClick(s.slider->valueField(), Qt::LeftButton);
        QVERIFY(!s.slider->valueField()->hasFocus());
    }

    void wheelMovesByNotches() {
        Shown s(config(0, 100, 50, 1));
        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        // Sends one wheel event to the slider; a dy of 120 is one notch.
        auto wheel = [&](int dy, int dx = 0) {
            QWheelEvent e(QPointF(5, 5), s.slider->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(dx, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.slider, &e);
        };
        wheel(0, 120);  // sideways: nothing
        wheel(60);      // half a notch: nothing yet
        QCOMPARE(changed.count(), 0);
        // The second 60 completes the notch and moves one step up to 51; a whole notch down then
        // returns to 50.
        wheel(60);
        wheel(-120);
        QCOMPARE(reports(changed), (QList<double>{51, 50}));
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("50"));
    }

    void progressBarShowsThePercentage() {
        EQSliderWidget::Config c;
        // isProgress makes the slider show only: no typing, no dragging, and the value shown with
        // its symbol.
        c.isProgress = true;
        c.min = 0;
        c.max = 100;
        c.step = 1;
        c.value = 45;
        c.conversionCode = QStringLiteral("ValToStr_000000");
        c.symbol = QStringLiteral("%");
        c.lineColor = QColor(0xFFF4B755u);
        c.backgroundColor = QColor(0xFF212225u);
        c.width = 300;
        c.height = 40;
        Shown s(c);
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("45%"));
        QVERIFY(!s.slider->canType() && !s.slider->canDrag());

        RealSliderBase* t = track(*s.slider);
        const int y = t->height() / 2;
        // The bar is filled with lineColor up to the value 45, so the x for 40 is filled and the x
        // for 60 shows the background.
        QCOMPARE(pixelAt(t, QPoint(int(t->xFor(40)), y)), c.lineColor);
        QCOMPARE(pixelAt(t, QPoint(int(t->xFor(60)), y)), c.backgroundColor);

        QSignalSpy changed(s.slider, &EQSliderWidget::changed);
        QTest::mousePress(t, Qt::LeftButton, {}, at(t, 90));
        QTest::mouseRelease(t, Qt::LeftButton, {}, at(t, 90));
        // A press on the bar, a click into the field and typing all change nothing.
        QTest::mouseClick(s.slider->valueField(), Qt::LeftButton);
        QTest::keyClicks(s.slider->valueField(), QStringLiteral("9"));
        QTest::keyClick(s.slider->valueField(), Qt::Key_Tab);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("45%"));
        c.value = 50;
        // apply() still updates the shown percentage.
        s.slider->apply(c);
        QCOMPARE(s.slider->valueField()->text(), QStringLiteral("50%"));
    }

    void layouts() {
        auto c = config(0, 100, 50, 1);
        c.width = 450;
        c.height = 30;
        // LeftAndRight puts the field to the right of the track in the same row; at a width of 450
        // the field is 90 wide.
        c.alignment = EQSliderAlignment::LeftAndRight;
        Shown row(c);
        QCOMPARE(row.slider->size(), QSize(450, 30));
        QCOMPARE(row.slider->valueField()->width(), 90);
        QVERIFY(row.slider->valueField()->x() >= track(*row.slider)->geometry().right());

        // Here the field is expected below the track, in a control only 80 wide.
        c = config(0, 100, 50, 1);
        c.width = 80;
        c.height = 34;
        c.sizeBoxHeight = 10;
        c.fontSize = 10;
        Shown column(c);
        // Slider, gap and field do not fit 34: the control grows rather than cut the field.
        QCOMPARE(column.slider->width(), 80);
        QVERIFY(column.slider->valueField()->geometry().bottom() < column.slider->height());
        const QRect bar = track(*column.slider)->geometry();
        // The field's top must be at least 10 rows below the track's bottom row, which is bar.y +
        // bar.height - 1.
        QVERIFY2(column.slider->valueField()->y() >= bar.y() + bar.height() + 10 - 1,
                 qPrintable(QStringLiteral("field %1, slider %2+%3")
                                .arg(column.slider->valueField()->y())
                                .arg(bar.y())
                                .arg(bar.height())));
    }
};

QTEST_MAIN(EqSliderTest)
#include "eq_slider_test.moc"
