// The slot-choosing row: every tap asks the owner for the opposite value, and the row shows
// only what the owner sets.
#include <QTest>

#include "widgets/check_box_row/list_check_box.h"
#include "widgets/controls/animation_scale.h"

// Tests List_checkBox with a callback that only records what it is asked, so the row's own value
// shows whether it changed itself.
class CheckBoxRowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AnimationScale::setFactor(0); }

    void tapAsksForTheOppositeAndLeavesTheRow_data() {
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("where");
        QTest::newRow("unchecked, on the text") << false << "text";
        QTest::newRow("unchecked, on the box") << false << "box";
        // The edge case presses at (3, 20), left of both the box and the text.
        QTest::newRow("unchecked, at the row's left edge") << false << "edge";
        QTest::newRow("checked, on the text") << true << "text";
        QTest::newRow("checked, on the box") << true << "box";
    }
    void tapAsksForTheOppositeAndLeavesTheRow() {
        QFETCH(bool, value);
        QFETCH(QString, where);
        QList<bool> asked;
        List_checkBox row(
            value, [&](bool v) { asked << v; }, "Cab 1", 300);
        row.resize(row.sizeHint());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Three tap points: the box's centre, 10 px right of and 20 px below the title's top-left
        // corner, or (3, 20) at the row's left edge.
        const QPoint at = where == "box"    ? row.boxRect().center()
                          : where == "text" ? row.titleRect().topLeft() + QPoint(10, 20)
                                            : QPoint(3, 20);
        QTest::mouseClick(&row, Qt::LeftButton, {}, at);
        QCOMPARE(asked, QList<bool>{!value});
        // The callback does not call setValue, so the row must still hold the value it was built
        // with.
        QCOMPARE(row.value(), value);  // the owner did not rebuild it
        QTest::mouseClick(&row, Qt::LeftButton, {}, at);
        // A second tap asks for the same !value again, because the row still holds value.
        QCOMPARE(asked, (QList<bool>{!value, !value}));
    }

    void ownerDecisionIsShownAndNotReported() {
        int asked = 0;
        List_checkBox row(
            false, [&](bool) { ++asked; }, "a", 250);
        row.setValue(true);
        QVERIFY(row.value());
        row.setTitle("b");
        QCOMPARE(row.title(), QString("b"));
        QCOMPARE(asked, 0);
        // The width is the given 250 plus a fixed 36, and the height is 40.
        QCOMPARE(row.sizeHint(), QSize(20 + 16 + 250, 40));
    }

    void pressBesideTheRowAsksNothing() {
        int asked = 0;
        List_checkBox row(
            false, [&](bool) { ++asked; }, "a", 250);
        row.resize(row.sizeHint());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The press is inside the row and the release is 200 px down, outside it, so no request is
        // made.
        QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(10, 20));
        QTest::mouseMove(&row, QPoint(10, 200));
        QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(10, 200));
        QCOMPARE(asked, 0);
    }
};

QTEST_MAIN(CheckBoxRowTest)
#include "check_box_row_test.moc"
