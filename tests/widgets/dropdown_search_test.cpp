/*
 * Tests the searchable dropdown field: first the pure placement function against expected
 * rectangles, then real fields on an active window with animations scaled to zero. Each field is
 * made on a page widget; clicking it opens a popup that lives on the window's overlay stack, and
 * choosing a tile in the popup's list closes the popup and emits changed with index and text.
 * Other tests cover closing by outside press, Escape or call, focus taken from a value field, the
 * hover-only arrow, silent owner updates and deletion on a choice. The last test drives the list
 * widget alone to check its debounced filter.
 */
#include "widget_test_support.h"

#include "widgets/common/overlay_route.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/dropdown_search/popup_placement.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace widget_test;

namespace {

// A route of another kind, opened above a popup.
class PlainRoute : public OverlayRoute {
public:
    // Only a 50 by 50 card at (100, 100), just enough for a layer of another kind above a popup.
    explicit PlainRoute(QWidget* window) : OverlayRoute(window), card_(new QWidget(this)) {
        card_->setGeometry(100, 100, 50, 50);
    }

protected:
    QWidget* content() const override { return card_; }

private:
    QWidget* card_;
};

// A selected index of -1, the default, selects nothing.
DropdownSearch::Config config(const QStringList& items, int selected = -1) {
    DropdownSearch::Config c;
    c.buttonPicture = DropdownSearchIcon();
    c.items = items;
    c.selectedIndex = selected;
    return c;
}

}  // namespace

// Fields are made with field() on page_, by default at (100, 100) and 120 by 30; a click at (10,
// 10) opens the popup.
class DropdownSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    QWidget* page_ = nullptr;

    // Shows the field at once so that clicks reach it.
    DropdownSearch* field(const DropdownSearch::Config& c,
                          QRect geometry = QRect(100, 100, 120, 30)) {
        auto* f = new DropdownSearch(c, page_);
        f->setGeometry(geometry);
        f->show();
        return f;
    }
    static void click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    // Clicks the middle of the row's rectangle in the list viewport, since that widget receives an
    // item view's mouse input.
    static void clickTile(DropdownSearch* f, int row) {
        QListWidget* list = f->popup()->list()->list();
        click(list->viewport(), list->visualItemRect(list->item(row)).center());
    }

private slots:
    // Sets the animation scale to zero for the whole run; the tests check open and closed states
    // straight after each click.
    void initTestCase() { AnimationScale::setFactor(0); }
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->resize(1400, 740);
        page_ = new QWidget(window_.get());
        page_->setGeometry(window_->rect());
        window_->show();
        window_->activateWindow();
        // An active window is needed so that focus and key presses reach the fields.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // Each row gives the field's rectangle, the popup's size and the expected placement in a 1400
    // by 740 window; the popup goes below the field, at y = 100 + 30 = 130 in most rows.
    void placement_data() {
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QSize>("popup");
        QTest::addColumn<QRect>("placed");
        // Right gap 1400 - 1380 = 20 is the smaller one, so the right edges meet: x = 1380 - 140 =
        // 1240.
        QTest::newRow("near the right: right edges meet")
            << QRect(1300, 100, 80, 30) << QSize(140, 150) << QRect(1240, 130, 140, 150);
        // Left gap 10 is the smaller one, so the left edges meet at x = 10.
        QTest::newRow("near the left: left edges meet")
            << QRect(10, 100, 80, 30) << QSize(140, 150) << QRect(10, 130, 140, 150);
        // Below the field it would end at 880, past 740, so it moves up to 740 - 150 = 590 and
        // covers the field.
        QTest::newRow("near the bottom: moved up over the field")
            << QRect(600, 700, 200, 30) << QSize(200, 150) << QRect(600, 590, 200, 150);
        // A popup wider than the window is cut to 1400 and placed at x = 0.
        QTest::newRow("wider than the window")
            << QRect(600, 100, 80, 30) << QSize(1500, 100) << QRect(0, 130, 1400, 100);
        // Both gaps are 650, and the tie goes to the left edges.
        QTest::newRow("equal distances: left edges meet")
            << QRect(650, 100, 100, 30) << QSize(200, 100) << QRect(650, 130, 200, 100);
        // Right-aligned it would start at 1350 - 1380 = -30, so it is pushed to 0 and keeps its
        // width.
        QTest::newRow("right-aligned past the left edge")
            << QRect(700, 100, 650, 30) << QSize(1380, 100) << QRect(0, 130, 1380, 100);
    }
    void placement() {
        QFETCH(QRect, field);
        QFETCH(QSize, popup);
        QFETCH(QRect, placed);
        QCOMPARE(dropdownPopupGeometry(field, popup, QSize(1400, 740)), placed);
    }

    // Choosing the second of two equal names reports index 2 and its text, the popup is already
    // closed when changed is emitted, and choosing the same entry again reports again.
    void choiceReportsIndexAndText() {
        // Two modules with the same name: the second one is the one reported.
        auto* f = field(config({"DRV", "DLY", "DLY"}, 0));
        QSignalSpy spy(f, &DropdownSearch::changed);
        bool openDuringReport = true;
        // Records whether the popup is still open at the moment changed is emitted.
        connect(f, &DropdownSearch::changed, this, [&] { openDuringReport = f->isPopupOpen(); });

        click(f, QPoint(10, 10));
        QVERIFY(f->isPopupOpen());
        QCOMPARE(f->popup()->list()->list()->count(), 3);
        // The card opens right under the field, as wide as the field.
        QCOMPARE(f->popup()->card()->geometry(), QRect(100, 130, 120, 120));
        clickTile(f, 2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("DLY"));
        QVERIFY(!openDuringReport);
        QCOMPARE(f->selectedIndex(), 2);

        // The same entry again reports again.
        click(f, QPoint(10, 10));
        // Picking the already selected entry is still reported: count goes from 1 to 2.
        clickTile(f, 2);
        QCOMPARE(spy.count(), 2);
    }

    // A press outside the card closes the popup, reports nothing and is not passed to the button
    // beneath it; Escape closes the popup too.
    void clickOutsideClosesWithoutReport() {
        auto* f = field(config({"A", "B"}));
        auto* button = new QPushButton(QStringLiteral("under"), page_);
        button->setGeometry(600, 400, 100, 30);
        button->show();
        QSignalSpy spy(f, &DropdownSearch::changed);
        QSignalSpy buttonSpy(button, &QPushButton::clicked);
        click(f, QPoint(10, 10));
        auto* popup = f->popup();
        click(popup, QPoint(650, 415));
        QVERIFY(!f->isPopupOpen());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(buttonSpy.count(), 0);
        // Escape closes too.
        click(f, QPoint(10, 10));
        QTest::keyClick(f->popup(), Qt::Key_Escape);
        QVERIFY(!f->isPopupOpen());
    }

    // With no items, a selected text not in the list is still reported by getSelectedItem with
    // index -1, and the popup shows the "No data found" label at the list's minimum height.
    void emptyListAndForeignSelection() {
        DropdownSearch::Config c = config({});
        c.selectedItem = QStringLiteral("Z");
        auto* f = field(c);
        QCOMPARE(f->getSelectedItem(), std::optional<QString>(QStringLiteral("Z")));
        QCOMPARE(f->selectedIndex(), -1);
        click(f, QPoint(10, 10));
        auto* label = f->popup()->findChild<QLabel*>();
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("No data found"));
        QCOMPARE(f->popup()->card()->height(), SelectionWidget::kMinimumHeight);
    }

    // closeDropDownSearch on a closed field does nothing; with another layer pushed above the
    // popup it closes only the popup, and the test closes that layer itself.
    void closeClosesOnlyItsOwnPopup() {
        auto* f = field(config({"A", "B"}));
        f->closeDropDownSearch();  // closed: nothing happens
        QVERIFY(!f->isPopupOpen());
        click(f, QPoint(10, 10));
        auto* above = new PlainRoute(window_.get());
        OverlayStack::of(window_.get())->push(above);
        f->closeDropDownSearch();
        QVERIFY(!f->isPopupOpen());
        QVERIFY(above->isOpen());
        above->closeRoute();
    }

    // Opening the dropdown takes focus from a value field being typed in, which commits the typed
    // value once.
    void openingTakesTheFocusFromAValueField() {
        auto* edit = new FilteredLineEdit(page_);
        edit->setGeometry(10, 10, 80, 20);
        edit->show();
        QSignalSpy commits(edit, &FilteredLineEdit::committed);
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, "12");
        auto* f = field(config({"A"}));
        click(f, QPoint(10, 10));
        QCOMPARE(commits.count(), 1);
        QVERIFY(!edit->hasFocus());
    }

    // With hideDropDownButton set, the arrow shows only between an Enter and a Leave event sent to
    // the field.
    void hiddenArrowShowsOnHover() {
        DropdownSearch::Config c = config({"A"});
        c.hideDropDownButton = true;
        auto* f = field(c);
        QVERIFY(!f->isArrowShown());
        // Sends the hover events directly instead of moving a cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), f->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(f, &enter);
        QVERIFY(f->isArrowShown());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f, &leave);
        QVERIFY(!f->isArrowShown());
    }

    // After the user picks "Rock", the owner's apply with index 0 brings back "All" without
    // another changed signal.
    void ownerUpdateReplacesTheSelectionSilently() {
        auto* f = field(config({"All", "Rock", "Jazz"}, 0));
        QSignalSpy spy(f, &DropdownSearch::changed);
        click(f, QPoint(10, 10));
        clickTile(f, 1);
        QCOMPARE(spy.count(), 1);
        f->apply(config({"All", "Rock", "Jazz"}, 0));
        QCOMPARE(f->getSelectedItem(), std::optional<QString>(QStringLiteral("All")));
        QCOMPARE(spy.count(), 1);
    }

    // The owner deletes the field from its changed handler; QTRY_VERIFY waits for the deferred
    // deletion to clear the QPointer.
    void ownerMayDropTheFieldOnAChoice() {
        auto* f = field(config({"A", "B"}));
        QPointer<DropdownSearch> guard(f);
        connect(f, &DropdownSearch::changed, f, &QObject::deleteLater);
        click(f, QPoint(10, 10));
        clickTile(f, 0);
        QTRY_VERIFY(!guard);
    }

    // With a 200 ms delay, three quick edits emit nothing at once and then one filtered signal for
    // the last text; the match ignores case, so "ROCK" keeps rows 0 and 3.
    void searchIsDebounced() {
        SelectionWidget list({"Rock", "Metal", "Pop", "Folk Rock"}, {}, 200);
        QCOMPARE(list.shownItems().size(), 4);
        QSignalSpy filtered(&list, &SelectionWidget::filtered);
        list.setSearchText(QStringLiteral("r"));
        list.setSearchText(QStringLiteral("ro"));
        list.setSearchText(QStringLiteral("ROCK"));
        QCOMPARE(filtered.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(filtered.count(), 1, 2000);
        QCOMPARE(list.shownItems(), (QList<int>{0, 3}));
        // 50 ms more brings no second signal from the earlier edits.
        QTest::qWait(50);
        QCOMPARE(filtered.count(), 1);
    }
};

QTEST_MAIN(DropdownSearchTest)
#include "dropdown_search_test.moc"
