// The drag point, driven with real mouse presses, moves and releases inside a parent.

#include "widgets/drag_move_box/drag_move_box.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Mouse events at the handle's own coordinates, the way the window delivers them.
void mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class DragMoveBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> parent_;
    DragMoveBox* box_ = nullptr;

    // Drags by `steps` (pointer movements from the press point), each a move event.
    void drag(const QList<QPoint>& pointer, bool release = true) {
        const QPoint start(10, 10);
        mouse(box_, QEvent::MouseButtonPress, start, Qt::LeftButton);
        const QPoint origin = box_->pos();
        for (QPoint p : pointer) {
            // The handle moves under the pointer: deliver at the pointer's place in the handle.
            mouse(box_, QEvent::MouseMove, start + p - (box_->pos() - origin), Qt::LeftButton);
        }
        if (release) mouse(box_, QEvent::MouseButtonRelease, start, Qt::NoButton);
    }

private slots:
    void init() {
        parent_ = std::make_unique<QWidget>();
        parent_->resize(200, 100);
        QPixmap picture(20, 20);
        picture.fill(Qt::yellow);
        box_ = new DragMoveBox(picture, QSize(20, 20), 3, parent_.get());
        parent_->show();
    }

    void dragsStayInsideAndKeepTheOvershoot() {
        QSignalSpy moved(box_, &DragMoveBox::moved);
        QSignalSpy ended(box_, &DragMoveBox::ended);
        // 250 to the right is past the edge at 180; back by 60 leaves the pointer at 190,
        // still beyond where the handle stopped, so the handle has not moved back yet.
        drag({{50, 0}, {250, 0}, {190, 0}, {150, 30}});
        QCOMPARE(moved.size(), 4);
        QCOMPARE(moved.at(0).at(0).toInt(), 3);
        QCOMPARE(moved.at(0).at(1).toPointF(), QPointF(50, 0));
        QCOMPARE(moved.at(1).at(1).toPointF(), QPointF(180, 0));
        QCOMPARE(moved.at(2).at(1).toPointF(), QPointF(180, 0));
        QCOMPARE(moved.at(3).at(1).toPointF(), QPointF(150, 30));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toPointF(), QPointF(150, 30));
        QCOMPARE(box_->pos(), QPoint(150, 30));
    }

    void theEndReportsTheLastClampedPlace() {
        QSignalSpy ended(box_, &DragMoveBox::ended);
        drag({{-40, -40}, {300, 500}});
        QCOMPARE(ended.at(0).at(1).toPointF(), QPointF(180, 80));
    }

    void aClickIsNoDrag() {
        QSignalSpy moved(box_, &DragMoveBox::moved);
        QSignalSpy ended(box_, &DragMoveBox::ended);
        drag({{1, 0}});
        QCOMPARE(moved.size(), 0);
        QCOMPARE(ended.size(), 0);
    }

    void theOwnersPlaceIsWhereTheNextDragStarts() {
        box_->setPosition(QPointF(100.5, 40.25));
        QCOMPARE(box_->position(), QPointF(100.5, 40.25));
        QSignalSpy moved(box_, &DragMoveBox::moved);
        drag({{10, 0}});
        QCOMPARE(moved.at(0).at(1).toPointF(), QPointF(110.5, 40.25));
        // A place that is not a number is taken as the area's edge, never drawn as such.
        box_->setPosition(QPointF(qQNaN(), 5));
        QCOMPARE(box_->position(), QPointF(0, 5));
    }

    void aHandleHiddenInTheMiddleOfADragEndsIt() {
        QSignalSpy ended(box_, &DragMoveBox::ended);
        drag({{30, 20}}, false);
        QVERIFY(box_->isDragging());
        box_->hide();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toPointF(), QPointF(30, 20));
        QVERIFY(!box_->isDragging());
        // A late release reports nothing more.
        mouse(box_, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
        QCOMPARE(ended.size(), 1);
    }

    void anAreaOfTheParentBoundsTheHandle() {
        auto* strip =
            new DragMoveBox(QPixmap(), QSize(20, 20), 0, parent_.get(), QRectF(30, 40, 120, 20));
        strip->show();
        box_ = strip;
        QSignalSpy ended(strip, &DragMoveBox::ended);
        drag({{500, 60}});
        QCOMPARE(ended.at(0).at(1).toPointF(), QPointF(100, 0));
        QCOMPARE(strip->pos(), QPoint(130, 40));
    }
};

QTEST_MAIN(DragMoveBoxTest)
#include "drag_move_box_test.moc"
