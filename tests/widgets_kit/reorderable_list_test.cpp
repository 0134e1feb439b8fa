/*
 * Tests RvReorderableListView against an owner that keeps the entries as ids_, builds flat
 * QPushButtons labelled "Preset <id>", and keys each row by its id. makeList builds the window and
 * the list, and on every reordered signal it moves the id itself and applies a fresh config, which
 * is how the real owner is expected to react. drag drives a whole press, move and release on a
 * row's handle, and shownIds reads back what each row shows. Animations are scaled to zero once
 * per run so that positions can be checked straight away, and init and cleanup reset the counters
 * and the window between test functions.
 */
#include "kit_test_support.h"

#include "widgets/controls/animation_scale.h"
#include "widgets/reorderable_list/rv_reorderable_list_view.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace kit_test;

namespace {
// The height of one row in the list's content coordinates, used to turn row indices into pixels.
constexpr int kExtent = RvReorderableListView::kItemExtent;
}

// A list of named entries with ids, as the preset list has them, whose owner moves an entry
// when the list reports a move.
class ReorderableListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    RvReorderableListView* list_ = nullptr;
    QList<int> ids_;
    QList<std::pair<int, int>> moves_;
    int rowsMade_ = 0;
    int rowClicks_ = 0;

    // The lambdas capture this and read ids_ when they are called, so a config applied after ids_
    // changes binds the new order.
    RvReorderableListView::Config config() {
        RvReorderableListView::Config c;
        c.itemCount = int(ids_.size());
        c.createRow = [this] {
            ++rowsMade_;
            auto* row = new QPushButton;
            row->setFlat(true);
            row->setFixedHeight(48);  // the list makes it 34 all the same
            // rowClicks_ counts the clicks that actually reach a row button, as opposed to clicks
            // the list takes for itself.
            connect(row, &QPushButton::clicked, this, [this] { ++rowClicks_; });
            return row;
        };
        c.bindRow = [this](QWidget* row, int index) {
            static_cast<QPushButton*>(row)->setText(QStringLiteral("Preset %1").arg(ids_[index]));
        };
        // Keying by id rather than by index is what lets the list keep a row widget with its entry
        // after a move.
        c.rowKey = [this](int index) { return QString::number(ids_[index]); };
        return c;
    }

    void makeList(int count, QSize size = QSize(400, 400)) {
        ids_.clear();
        // count 10 gives ids 100 to 109, which shownIds parses back out of the button text.
        for (int i = 0; i < count; ++i) ids_ << 100 + i;
        window_ = makeWindow(size);
        list_ = new RvReorderableListView(window_.get());
        list_->setGeometry(window_->rect());
        list_->apply(config());
        connect(list_, &RvReorderableListView::reordered, this, [this](int from, int to) {
            moves_ << std::pair{from, to};
            // The owner's correction: the gap was counted before the row was taken out.
            const int target = from < to ? to - 1 : to;
            // A report of {2, 5} gives target 4, which turns 100,101,102,103,104 into
            // 100,101,103,104,102.
            ids_.move(from, target);
            list_->apply(config());
        });
        QVERIFY(showAndActivate(window_.get()));
    }

    QWidget* viewport() const { return list_->viewport(); }

    // Presses the handle of `from`, moves in steps until the dragged row's top lies at display
    // position `to` of the view, and releases there.
    void drag(int from, int to) {
        const QPoint start = list_->handleRect(from).center();
        // grab is the pointer's offset below the top of the row being dragged. Adding it to the
        // target row's top keeps the row's own top, not the pointer, on `to`.
        const int grab = start.y() - (from * kExtent - list_->verticalScrollBar()->value());
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
        QVERIFY(list_->isDragging());
        const int endY = to * kExtent + grab - list_->verticalScrollBar()->value();
        // Four equal steps, with the last step landing exactly on endY.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(viewport(), QPoint(start.x(), start.y() + (endY - start.y()) * i / 4));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(start.x(), endY));
        QVERIFY(!list_->isDragging());
    }

    QList<int> shownIds() const {
        QList<int> shown;
        for (int i = 0; i < list_->itemCount(); ++i) {
            auto* row = static_cast<QPushButton*>(list_->rowWidget(i));
            // "Preset 103".mid(7) is "103". An index with no row widget shows up as -1.
            shown << (row ? row->text().mid(7).toInt() : -1);
        }
        return shown;
    }

private slots:
    // A factor of 0 makes the list's animations finish at once, so the geometry checks below see
    // final positions.
    void initTestCase() { AnimationScale::setFactor(0); }
    void init() {
        moves_.clear();
        rowsMade_ = 0;
        rowClicks_ = 0;
    }
    void cleanup() { window_.reset(); }

    // top is the dragged row's top in content pixels, passed with a count of 10 to gapFor. The
    // rows show that moving down reports one more than the gap (a top 4 rows down from row 2
    // reports 5), moving up reports the gap itself, staying home reports nothing, and a top far
    // past the end is clamped to 10.
    void dropRules_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("reported");  // -1: nothing
        QTest::newRow("row 2 into the gap before 5") << 4.0 * kExtent << 2 << 5;
        QTest::newRow("row 5 up to 1") << 1.0 * kExtent << 5 << 1;
        QTest::newRow("first to last") << 9.0 * kExtent << 0 << 10;
        QTest::newRow("last to first") << 0.0 << 9 << 0;
        QTest::newRow("own place") << 3.0 * kExtent + 10 << 3 << -1;
        QTest::newRow("under half a row is still home") << 3.0 * kExtent - 16 << 3 << -1;
        QTest::newRow("past the end") << 40.0 * kExtent << 8 << 10;
    }
    void dropRules() {
        QFETCH(double, top);
        QFETCH(int, old);
        QFETCH(int, reported);
        const auto moved =
            RvReorderableListView::reportedIndex(old, RvReorderableListView::gapFor(top, 10));
        // An empty optional, meaning no move, is compared as -1.
        QCOMPARE(moved.value_or(-1), reported);
    }

    void dragsReportTheIndicesAndTheOwnerMoves() {
        makeList(10);
        QWidget* showing103 = list_->rowWidget(3);
        drag(2, 4);
        QCOMPARE(moves_, (QList<std::pair<int, int>>{{2, 5}}));
        // A row stays with its entry when entries move (found by the entry's key).
        QCOMPARE(list_->rowWidget(2), showing103);
        QCOMPARE(ids_, (QList<int>{100, 101, 103, 104, 102, 105, 106, 107, 108, 109}));
        QCOMPARE(shownIds(), ids_);

        drag(5, 1);
        QCOMPARE(moves_.last(), (std::pair{5, 1}));
        QCOMPARE(ids_.mid(0, 3), (QList<int>{100, 105, 101}));

        // Dropping past the last row reports 10, the entry count, and the owner's correction then
        // turns that into index 9.
        drag(0, 9);  // the first row to the end
        QCOMPARE(moves_.last(), (std::pair{0, 10}));
        QCOMPARE(ids_.last(), 100);
        drag(9, 0);  // and the last back to the top
        QCOMPARE(moves_.last(), (std::pair{9, 0}));
        QCOMPARE(ids_.first(), 100);
        QCOMPARE(shownIds(), ids_);
    }

    void aDropWhereTheDragBeganReportsNothing() {
        makeList(10);
        const QPoint handle = list_->handleRect(3).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(viewport(), handle + QPoint(0, 5));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle + QPoint(0, 5));
        // Away and back again.
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(viewport(), handle + QPoint(0, 3 * kExtent));
        // Three rows down from row 3 opens the gap at 6, and bringing the pointer back closes it
        // again, so the release reports nothing.
        QCOMPARE(list_->gapPosition(), 6);
        QTest::mouseMove(viewport(), handle);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle);
        QVERIFY(moves_.isEmpty());
    }

    void theGapOpensWhereTheRowWouldLand() {
        makeList(10);
        const QPoint handle = list_->handleRect(1).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        QVERIFY(!list_->rowWidget(1));  // its picture follows the pointer instead
        QTest::mouseMove(viewport(), handle + QPoint(0, 3 * kExtent));
        // A gap of 4, one past row 1 moved three rows down, gives the report {1, 5} on release.
        QCOMPARE(list_->gapPosition(), 4);
        QCOMPARE(list_->proxyRect().top(), 4 * kExtent);
        // Rows 2 to 4 moved up into the place left; row 5 stays below the gap.
        QCOMPARE(list_->rowWidget(2)->y(), 1 * kExtent);
        QCOMPARE(list_->rowWidget(4)->y(), 3 * kExtent);
        QCOMPARE(list_->rowWidget(5)->y(), 5 * kExtent);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle + QPoint(0, 3 * kExtent));
        QCOMPARE(moves_, (QList<std::pair<int, int>>{{1, 5}}));
    }

    void aClickOnTheRowReachesTheRowAndStartsNoDrag() {
        makeList(10);
        QWidget* row = list_->rowWidget(3);
        // Each row stops 32 px short of the viewport's width. That strip on the right belongs to
        // the handle, so a click inside the row reaches the button and never starts a drag.
        QCOMPARE(row->geometry(), QRect(0, 3 * kExtent, viewport()->width() - 32, kExtent));
        QVERIFY(row->geometry().right() < list_->handleRect(3).left());
        QCOMPARE(list_->rowAt(3 * kExtent + 5), 3);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, kExtent / 2));
        QCOMPARE(rowClicks_, 1);
        QVERIFY(!list_->isDragging());
        QVERIFY(moves_.isEmpty());
    }

    void longListIsLightAndScrollsOnItsOwnNearTheEdge() {
        makeList(240);
        QScrollBar* bar = list_->verticalScrollBar();
        // The content height is 240 rows, yet at most 16 row widgets are ever made, both before
        // and after scrolling, so rows are reused as the view moves.
        QCOMPARE(bar->maximum() + viewport()->height(), 240 * kExtent);
        QVERIFY2(rowsMade_ <= 16, qPrintable(QString::number(rowsMade_)));
        bar->setValue(4000);
        // After scrolling 4000 px, the row just past the first one visible is bound to its own id.
        QCOMPARE(shownIds().at(4000 / kExtent + 1), 100 + 4000 / kExtent + 1);
        QVERIFY(rowsMade_ <= 16);
        bar->setValue(0);

        // Held past the bottom edge, the list scrolls down by itself.
        const QPoint handle = list_->handleRect(2).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        // The pointer is held 40 px below the viewport, and QTRY_VERIFY waits for the list to
        // scroll on its own.
        const QPoint below(handle.x(), viewport()->height() + 40);
        QTest::mouseMove(viewport(), below);
        QTRY_VERIFY(bar->value() > 200);
        // And back up past the top edge.
        const QPoint above(handle.x(), -40);
        QTest::mouseMove(viewport(), above);
        QTRY_COMPARE(bar->value(), 0);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, above);
        // The drag ends above the top of the list, which reports a move from row 2 to index 0.
        QCOMPARE(moves_, (QList<std::pair<int, int>>{{2, 0}}));
    }

    void wheelingDuringADragMovesTheGap() {
        makeList(240);
        const QPoint handle = list_->handleRect(1).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        QCOMPARE(list_->gapPosition(), 1);
        // A wheel delta of -120 scrolls the list down while the left button is still held.
        QWheelEvent wheel(QPointF(handle), viewport()->mapToGlobal(QPointF(handle)), QPoint(),
                          QPoint(0, -120), Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport(), &wheel);
        const int scrolled = list_->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // The gap is worked out again from the dragged row's top in content coordinates, which is
        // its starting top kExtent plus the distance scrolled.
        QCOMPARE(list_->gapPosition(), RvReorderableListView::gapFor(kExtent + scrolled, 240));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle);
        QCOMPARE(moves_.size(), 1);
        QCOMPARE(moves_.first().first, 1);
    }

    void autoScrollStopsAtTheEndAndDropsThere() {
        makeList(40);
        QScrollBar* bar = list_->verticalScrollBar();
        const QPoint handle = list_->handleRect(1).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        const QPoint below(handle.x(), viewport()->height() + 60);
        QTest::mouseMove(viewport(), below);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, below);
        // Auto-scroll stops at the scroll bar's maximum, and the drop there reports 40, the entry
        // count, so id 101 ends up last.
        QCOMPARE(moves_, (QList<std::pair<int, int>>{{1, 40}}));
        QCOMPARE(ids_.last(), 101);
    }

    void entriesChangingUnderADragEndItWithoutAMove() {
        makeList(10);
        const QPoint handle = list_->handleRect(2).center();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(viewport(), handle + QPoint(0, 2 * kExtent));
        // The pedal moved presets meanwhile: another entry is now at the dragged index.
        ids_.move(0, 5);
        // Applying a config that puts another entry at the dragged index ends the drag, and the
        // release that follows reports no move.
        list_->apply(config());
        QVERIFY(!list_->isDragging());
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle + QPoint(0, 2 * kExtent));
        QVERIFY(moves_.isEmpty());

        // A refresh that leaves the dragged entry in place keeps the drag.
        QTest::mousePress(viewport(), Qt::LeftButton, {}, handle);
        // refreshRows with the same entry under the drag leaves the drag running. Only Escape ends
        // it, again without a move.
        list_->refreshRows();
        QVERIFY(list_->isDragging());
        QTest::keyClick(list_, Qt::Key_Escape);  // Escape drops it
        QVERIFY(!list_->isDragging());
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, handle);
        QVERIFY(moves_.isEmpty());
    }

    void arrowKeysDoNotScroll() {
        makeList(240);
        list_->setFocus();
        list_->verticalScrollBar()->setValue(340);
        QTest::keyClick(list_, Qt::Key_Down);
        QTest::keyClick(list_, Qt::Key_Up);
        QCOMPARE(list_->verticalScrollBar()->value(), 340);
        list_->ensureVisible(100);
        // ensureVisible(100) scrolls just far enough for row 100's bottom edge to meet the
        // viewport's bottom, which is 101 rows minus the viewport's height.
        QCOMPARE(list_->verticalScrollBar()->value(), 101 * kExtent - viewport()->height());
    }
};

QTEST_MAIN(ReorderableListTest)
#include "reorderable_list_test.moc"
