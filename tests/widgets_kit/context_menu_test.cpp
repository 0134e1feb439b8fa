/*
 * Drives ContextMenuArea and ContextMenu the way a mouse and keyboard do. A right release on the
 * wrapped view opens a menu card at the pointer, kept inside the window, and outside clicks,
 * Escape, dismissal, hiding the page or deleting the area close it. Each test gets a fresh window
 * from init() holding a push button wrapped by one area that spans the window, and cleanup()
 * deletes the window with any menu still in it. Animation is off for the whole case, so opening
 * and closing take effect at once, except in the one test that turns it on. Entry actions log into
 * ran_ and note whether the menu was still open when they ran.
 */
#include "kit_test_support.h"

#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_area.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "widgets/context_menu/context_menu_placement.h"
#include "widgets/controls/animation_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kit_test;

class ContextMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    // Parent of the area; hiding it stands for the window showing another page.
    QWidget* page_ = nullptr;
    ContextMenuArea* area_ = nullptr;
    QPushButton* child_ = nullptr;
    // Texts of the entry actions that ran, in order; cleared in init().
    QStringList ran_;

    // The first `count` of six entries as the preset rows have them; "Paste" is closed. The
    // menu takes the entries over.
    QList<QWidget*> entries(ContextMenu* menu, qsizetype count = 6) {
        // Paste is built with open false and Delete with its own colour. Every entry gets an
        // action and the same icon, and is 30 high.
        QList<QWidget*> list;
        for (const QString& text :
             {QStringLiteral("Import"), QStringLiteral("Export"), QStringLiteral("Rename"),
              QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete")}) {
            // Stops after `count` entries, so entries(menu, 3) builds Import, Export and Rename.
            if (list.size() == count) break;
            ContextMenuEntry::Config c;
            c.text = text;
            c.iconPath = QStringLiteral("assets/image/common/dropdown_icon_delete.png");
            c.height = 30;
            c.open = text != QLatin1String("Paste");
            if (text == QLatin1String("Delete")) c.colour = QColor(0xFFE5484Du);
            // Appends " (open)" when the menu still reports open, so a plain name in ran_ confirms
            // that closing came first.
            c.action = [this, text, menu] {
                // The menu is closed before the action runs.
                ran_ << (menu && menu->isOpen() ? text + QStringLiteral(" (open)") : text);
            };
            list << new ContextMenuEntry(menu, c);
        }
        return list;
    }

    // Maps the window point into child_'s coordinates and returns the area's open menu, or null
    // when none opened.
    ContextMenu* openAt(QPoint windowPos) {
        // Right press and release on the area's view, as a mouse gives them.
        const QPoint local = child_->mapFrom(window_.get(), windowPos);
        QTest::mousePress(child_, Qt::RightButton, {}, local);
        QTest::mouseRelease(child_, Qt::RightButton, {}, local);
        return area_->openMenu();
    }
    QRect windowRect() const { return window_->rect(); }
    static ContextMenuEntry* entry(ContextMenu* menu, int i) {
        return static_cast<ContextMenuEntry*>(menu->entries().at(i));
    }
    // Centre of w in its top window's coordinates, the form clickAt is given here.
    static QPoint windowCentreOf(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

private slots:
    // A factor of 0 makes opening and closing immediate for every test that does not set it
    // otherwise.
    void initTestCase() { AnimationScale::setFactor(0); }
    void init() {
        ran_.clear();
        window_ = makeWindow();
        page_ = new QWidget(window_.get());
        page_->setGeometry(window_->rect());
        child_ = new QPushButton(QStringLiteral("row"));
        child_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        area_ = new ContextMenuArea(
            child_, [this](ContextMenu* menu) { return entries(menu); }, 140, page_);
        // Page and area both span the window, so child_'s local points are used as window points
        // in the geometry checks.
        area_->setGeometry(window_->rect());
        QVERIFY(showAndActivate(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // Width is always 140 and the window 1400 by 740. A card that would pass the right or bottom
    // edge is moved back to touch it: 1350 + 140 = 1490 gives x 1400 - 140 = 1260, and 700 + 160 =
    // 860 gives y 740 - 160 = 580. A card taller than the window starts at y 0 and is cut to 740.
    void placement_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("50 from the right edge")
            << QPoint(1350, 300) << 160 << QRect(1260, 300, 140, 160);
        QTest::newRow("near the bottom") << QPoint(100, 700) << 160 << QRect(100, 580, 140, 160);
        QTest::newRow("taller than the window")
            << QPoint(500, 300) << 900 << QRect(500, 0, 140, 740);
        QTest::newRow("room enough") << QPoint(10, 10) << 160 << QRect(10, 10, 140, 160);
        QTest::newRow("bottom right corner")
            << QPoint(1399, 739) << 160 << QRect(1260, 580, 140, 160);
    }
    void placement() {
        QFETCH(QPoint, pointer);
        QFETCH(int, height);
        QFETCH(QRect, placed);
        // contextMenuGeometry is checked as a free function, with no window or widget.
        QCOMPARE(contextMenuGeometry(pointer, 140, height, QSize(1400, 740)), placed);
    }

    void rightReleaseOpensAtThePointerAndLeftClicksPassThrough() {
        QSignalSpy clicked(child_, &QPushButton::clicked);
        QTest::mouseClick(child_, Qt::LeftButton, {}, QPoint(300, 200));
        // A left click reaches the wrapped button and opens no menu.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!area_->openMenu());

        // The press alone opens nothing; the release does.
        QTest::mousePress(child_, Qt::RightButton, {}, QPoint(300, 200));
        QVERIFY(!area_->openMenu());
        QTest::mouseRelease(child_, Qt::RightButton, {}, QPoint(300, 200));
        ContextMenu* menu = area_->openMenu();
        QVERIFY(menu);
        QCOMPARE(OverlayStack::of(window_.get())->top(), menu);
        // Height 196 is six entries of 30 plus 16; width is the 140 the area was built with.
        QCOMPARE(menu->card()->geometry(), QRect(300, 200, 140, 16 + 6 * 30));
        QCOMPARE(menu->card()->parentWidget(), static_cast<QWidget*>(menu));
        QVERIFY(menu->card()->isVisible());
    }

    void menuStaysInsideTheWindowAtEveryCorner_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("top left") << QPoint(1, 1);  // (0, 0) means "the centre" to QTest
        QTest::newRow("top right") << QPoint(1399, 0);
        QTest::newRow("bottom left") << QPoint(0, 739);
        QTest::newRow("bottom right") << QPoint(1399, 739);
    }
    void menuStaysInsideTheWindowAtEveryCorner() {
        QFETCH(QPoint, pointer);
        ContextMenu* menu = openAt(pointer);
        QVERIFY(menu);
        const QRect card = menu->card()->geometry();
        QVERIFY2(windowRect().contains(card), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(card.x())
                                                             .arg(card.y())
                                                             .arg(card.width())
                                                             .arg(card.height())));
        // Six entries never exceed 740, so the size is the same at every corner.
        QCOMPARE(card.size(), QSize(140, 196));
        // Flipped at the edges it passes: it touches them.
        if (pointer.x() > 700) QCOMPARE(card.right(), windowRect().right());
        if (pointer.y() > 370) QCOMPARE(card.bottom(), windowRect().bottom());
        // On the sides it does not pass, the card's corner stays at the pointer.
        if (pointer.x() < 700) QCOMPARE(card.left(), pointer.x());
        if (pointer.y() < 370) QCOMPARE(card.top(), pointer.y());
    }

    void outsideClickClosesWithoutRunningAnything() {
        QSignalSpy clicked(child_, &QPushButton::clicked);
        QPointer<ContextMenu> menu = openAt(QPoint(300, 200));
        QVERIFY(menu);
        // (900, 600) lies outside the card, which covers x 300 to 439 and y 200 to 395.
        clickAt(window_.get(), QPoint(900, 600));
        // A QPointer, because the menu may be deleted when it closes; either a null pointer or a
        // closed menu passes.
        QVERIFY(!menu || !menu->isOpen());
        QCOMPARE(clicked.count(), 0);  // the click stopped at the barrier
        QVERIFY(ran_.isEmpty());

        // A right click beside an open menu closes it and opens no other.
        menu = openAt(QPoint(300, 200));
        clickAt(window_.get(), QPoint(900, 600), Qt::RightButton);
        QVERIFY(!area_->openMenu());
        // Nothing is left routed on the window's overlay stack after the right click.
        QVERIFY(OverlayStack::of(window_.get())->routes().isEmpty());
    }

    void escapeAndDismissClose() {
        QPointer<ContextMenu> menu = openAt(QPoint(300, 200));
        // The menu takes the keyboard focus when it opens, so Escape sent to it is the key a
        // user's press would reach.
        QVERIFY(menu && menu->hasFocus());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu || !menu->isOpen());

        menu = openAt(QPoint(300, 200));
        // Dismissing the window through DialogHelper closes the menu too, and neither path runs an
        // action.
        DialogHelper::dismiss(window_.get());
        QVERIFY(!menu || !menu->isOpen());
        QVERIFY(ran_.isEmpty());
    }

    void entriesCloseFirstThenRunClosedOnesDoNothing() {
        ContextMenu* menu = openAt(QPoint(300, 200));
        // Index 4 is Paste, the entry built closed.
        ContextMenuEntry* paste = entry(menu, 4);
        QCOMPARE(paste->shownColour(), ContextMenuEntry::kClosedColour);
        clickAt(window_.get(), windowCentreOf(paste));
        // A click on a closed entry neither closes the menu nor runs anything.
        QVERIFY(menu->isOpen());
        QVERIFY(ran_.isEmpty());

        QPointer<ContextMenu> guard = menu;
        clickAt(window_.get(), windowCentreOf(entry(menu, 5)));
        // Exactly "Delete" without " (open)": the action ran once, after the menu closed.
        QCOMPARE(ran_, QStringList{QStringLiteral("Delete")});
        QVERIFY(!guard || !guard->isOpen());
    }

    void losingTheViewClosesTheMenu() {
        QPointer<ContextMenu> menu = openAt(QPoint(300, 200));
        QVERIFY(menu);
        page_->hide();  // the window shows another page
        QVERIFY(!menu || !menu->isOpen());
        page_->show();

        menu = openAt(QPoint(300, 200));
        // Deleting the area closes its menu, possibly not at once, hence QTRY.
        delete area_;
        area_ = nullptr;
        QTRY_VERIFY(!menu || !menu->isOpen());
    }

    void animatedMenuOpensClosesAndGoesWithItsWindow() {
        // Turns animation on; the factor goes back to 0 at the end of the test.
        AnimationScale::setFactor(1);
        QPointer<ContextMenu> menu = openAt(QPoint(300, 200));
        QVERIFY(menu);
        QTRY_VERIFY(menu->card()->isVisible());  // after the opening
        QTest::keyClick(menu, Qt::Key_Escape);
        // isOpen turns false as soon as Escape arrives, while the fade goes on.
        QVERIFY(!menu || !menu->isOpen());
        QTest::qWait(ContextMenu::kCloseMs + 50);  // the fade runs out on its own

        // A window that goes while its menu is open (or fading) takes it along.
        menu = openAt(QPoint(300, 200));
        QVERIFY(menu);
        // Deleting the window deletes the menu at once, so the QPointer is already null on the
        // next line.
        window_.reset();
        QVERIFY(!menu);
        AnimationScale::setFactor(0);
    }

    void noEntriesOpensNothingAndTextFieldsKeepNoMenuOfTheirOwn() {
        // A builder that returns no entries opens no menu and leaves no route on the overlay
        // stack.
        area_->setBuilder([](ContextMenu*) { return QList<QWidget*>(); });
        QVERIFY(!openAt(QPoint(300, 200)));
        QVERIFY(OverlayStack::of(window_.get())->routes().isEmpty());

        auto* field = new QLineEdit;
        auto* area = new ContextMenuArea(
            field, [this](ContextMenu* menu) { return entries(menu); }, 120, page_);
        area->setGeometry(100, 100, 200, 30);
        area->show();
        // The release opens the area's menu over the line edit, with the card's corner at the
        // pressed point in window coordinates and the area's width of 120.
        QTest::mousePress(field, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseRelease(field, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(area->openMenu());
        QCOMPARE(area->openMenu()->card()->geometry(),
                 QRect(field->mapTo(window_.get(), QPoint(10, 10)), QSize(120, 196)));
        QCOMPARE(OverlayStack::of(window_.get())->routes().size(), 1);
    }

    void anAreaInsideAnotherOpensOneMenu() {
        // A module with its own menu inside the chain area's menu.
        auto* inner = new ContextMenuArea(
            new QPushButton(QStringLiteral("module")),
            [this](ContextMenu* menu) { return entries(menu, 3); }, 120);
        // Shrinks the fixture's area to one pixel, so the points below fall only on the new areas.
        area_->setGeometry(0, 0, 1, 1);
        auto* holder = new QWidget;
        auto* outer = new ContextMenuArea(
            holder, [this](ContextMenu* menu) { return entries(menu); }, 140, page_);
        inner->setParent(holder);
        inner->setGeometry(50, 50, 200, 100);
        outer->setGeometry(100, 100, 600, 300);
        outer->show();
        inner->show();
        QTest::mousePress(inner->child(), Qt::RightButton, {}, QPoint(20, 20));
        QTest::mouseRelease(inner->child(), Qt::RightButton, {}, QPoint(20, 20));
        // Only the innermost area opens: one route, and its menu has the three entries inner's
        // builder asks for.
        QVERIFY(inner->openMenu());
        QVERIFY(!outer->openMenu());
        QCOMPARE(OverlayStack::of(window_.get())->routes().size(), 1);
        QCOMPARE(inner->openMenu()->entries().size(), 3);

        // The outer area's own part opens the outer menu; when the window narrows while it is
        // open, the menu is placed anew inside the new size.
        QTest::keyClick(inner->openMenu(), Qt::Key_Escape);
        // Holder point (550, 50) is outside inner's span of x 50 to 249 and y 50 to 149, so it
        // lands on the outer area's own part.
        QTest::mousePress(holder, Qt::RightButton, {}, QPoint(550, 50));
        QTest::mouseRelease(holder, Qt::RightButton, {}, QPoint(550, 50));
        ContextMenu* menu = outer->openMenu();
        QVERIFY(menu && !inner->openMenu());
        // Holder sits at the outer area's origin (100, 100), so the card's corner is 100 + 550,
        // 100 + 50.
        QCOMPARE(menu->card()->geometry().topLeft(), QPoint(650, 150));
        window_->resize(700, 740);
        // At width 700 the card would end at 650 + 140 = 790, so it moves to 700 - 140 = 560; y
        // stays.
        QCOMPARE(menu->card()->geometry().topLeft(), QPoint(560, 150));
        window_->resize(1400, 740);
    }

    void tallMenuIsCutAndScrolls() {
        area_->setBuilder([](ContextMenu* menu) {
            QList<QWidget*> list;
            for (int i = 0; i < 30; ++i) {
                ContextMenuEntry::Config c;
                c.text = QString::number(i);
                c.height = 30;
                list << new ContextMenuEntry(menu, c);
            }
            return list;
        });
        ContextMenu* menu = openAt(QPoint(300, 200));
        // Thirty entries of 30 plus 16 need 916 rows, more than 740, so the card starts at y 0 and
        // is cut to the window's height.
        QCOMPARE(menu->card()->geometry(), QRect(300, 0, 140, 740));
        auto* scroll = menu->card()->findChild<QScrollArea*>();
        // The cut card scrolls its entries instead of dropping them.
        QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
    }

    void submenuOpensBesideItsEntry() {
        area_->setBuilder([this](ContextMenu* menu) {
            ContextMenuEntry::Config add;
            add.text = QStringLiteral("Add");
            add.height = 48;
            add.submenuWidth = 120;
            add.submenu = [this](ContextMenu* m) {
                QList<QWidget*> names;
                for (const QString& n : {QStringLiteral("DYN"), QStringLiteral("AMP")}) {
                    ContextMenuEntry::Config c;
                    c.text = n;
                    c.height = 30;
                    c.action = [this, n] { ran_ << n; };
                    names << new ContextMenuEntry(m, c);
                }
                return names;
            };
            ContextMenuEntry::Config paste;
            paste.text = QStringLiteral("Paste");
            paste.height = 48;
            return QList<QWidget*>{new ContextMenuEntry(menu, add),
                                   new ContextMenuEntry(menu, paste)};
        });
        ContextMenu* menu = openAt(QPoint(300, 200));
        // A click on an entry with a submenu opens that submenu and leaves the menu open.
        clickAt(window_.get(), windowCentreOf(menu->entries().at(0)));
        QVERIFY(menu->isOpen());
        QVERIFY(menu->submenuCard());
        const QRect card = menu->card()->geometry();
        // The submenu starts just right of the card at the pointer's y of 200 and is 120 wide; two
        // entries of 30 plus 16 give 76.
        QCOMPARE(menu->submenuCard()->geometry(), QRect(card.right() + 1, 200, 120, 76));
        QPointer<ContextMenu> guard = menu;
        clickAt(window_.get(), windowCentreOf(menu->submenuEntries().at(1)));
        // Index 1 is AMP; its action runs and the whole menu closes.
        QCOMPARE(ran_, QStringList{QStringLiteral("AMP")});
        QVERIFY(!guard || !guard->isOpen());

        // At the right edge the submenu opens on the left; Escape closes it, then the menu.
        menu = openAt(QPoint(1390, 200));
        // At x 1390 the card is pushed back to 1260, and the submenu, with no room to its right,
        // ends one pixel left of the card.
        clickAt(window_.get(), windowCentreOf(menu->entries().at(0)));
        QVERIFY(menu->submenuCard());
        QCOMPARE(menu->submenuCard()->geometry().right(), menu->card()->geometry().left() - 1);
        // The first Escape closes only the submenu; the second closes the menu.
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(menu->isOpen() && !menu->submenuCard());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!area_->openMenu());
    }
};

QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
