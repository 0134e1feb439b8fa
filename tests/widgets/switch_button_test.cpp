/*
 * Checks that SwitchButton flips its value on each click, reports each flip once through changed
 * with the new value and shows the matching picture. A press released off the control reports
 * nothing, and so does the owner's apply().
 */
#include "widget_test_support.h"

#include "widgets/switch_button/switch_button.h"

#include <QSignalSpy>
#include <QTest>

class SwitchButtonTest : public QObject {
    Q_OBJECT

    static QPixmap filled(QColor colour) {
        QPixmap p(75, 24);
        p.fill(colour);
        return p;
    }
    // Green is the picture expected for a true value and red for false, as the sampled checks
    // below show.
    static SwitchButton::Config config(bool value) {
        return {filled(Qt::green),      filled(Qt::red), filled(Qt::blue),
                QStringLiteral("Sync"), value,           14};
    }
    static QColor pictureColour(SwitchButton& button) {
        // Samples x 122, half way down, a point the checks expect to fall inside the shown
        // picture.
        return button.grab().toImage().pixelColor(88 + 4 + 30, button.height() / 2);
    }

private slots:
    void tapFlipsAndReports() {
        auto* button = new SwitchButton(config(false));
        auto window = widget_test::showInWindow(button);
        // Undoes the minimum width of 600 that showInWindow gives, so a release at x 400 lands
        // beside the button.
        button->resize(button->sizeHint());
        QSignalSpy spy(button, &SwitchButton::changed);
        QCOMPARE(pictureColour(*button), QColor(Qt::red));

        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(120, 12));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(pictureColour(*button), QColor(Qt::green));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(120, 12));
        QCOMPARE(spy.at(1).at(0).toBool(), false);

        // Pressed on the control, released beside it: nothing.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(120, 12));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(400, 12));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(button->value(), false);

        // The owner's update shows its value and reports nothing.
        button->apply(config(true));
        QCOMPARE(pictureColour(*button), QColor(Qt::green));
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(SwitchButtonTest)
#include "switch_button_test.moc"
