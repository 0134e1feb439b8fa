// What the preset column shows against the virtual pedal: the search field and the style
// filter narrow the list and clearing them restores it, a style chosen in a row's drop-down
// reaches the pedal, the row's menu with its open and closed entries, names too long for the row
// cut with an ellipsis and the unsaved-edits mark kept after them, and the selections of manage
// mode, Control, Shift and Ctrl+A.

#include "preset_list_fixture.h"
#include "common/l10n/rv_translator.h"
#include "pages/main_window/preset_list/preset_row_menu.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/dropdown_search/selection_widget.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>

using namespace preset_list_test;

namespace {
// A name too long for any row, of characters the pedal does not keep.
const QString kLongChineseName = QStringLiteral("琥珀之路十一号的很长的预设名字");
}  // namespace

class PresetListViewTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<Fixture> f_;

    PedalProcess& pedal() { return *f_->pedal; }
    PresetListSourceController& source() { return f_->source(); }

    // Opens a drop-down with the mouse and picks the item with `text`.
    void choose(DropdownSearch* field, const QString& text) {
        QVERIFY(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->isPopupOpen());
        QListWidget* list = field->popup()->list()->list();
        QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(text));
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(items.first()).center());
        QTRY_VERIFY(!field->isPopupOpen());
    }
    ContextMenu* openMenu() {
        for (OverlayRoute* r : DialogHelper::openDialogs(f_->window()))
            if (auto* m = qobject_cast<ContextMenu*>(r); m && m->isOpen()) return m;
        return nullptr;
    }
    static QStringList shownNames(Fixture& f) {
        QStringList out;
        for (int i = 0; i < f.rows().rowCount(); ++i) out << f.source().filteredItems()[i].name;
        return out;
    }

private slots:
    void initTestCase() { f_ = std::make_unique<Fixture>(dir_.path()); }
    void cleanupTestCase() { f_.reset(); }
    void init() { QVERIFY(f_->reset(2)); }

    void searchAndStyleFilterNarrowAndRestore() {
        const PedalMemory m = readMemory(pedal());
        QLineEdit* search = f_->column()->searchField();
        search->setFocus();
        QTest::keyClicks(search, "iron BLOOM");
        QTRY_COMPARE(f_->rows().rowCount(), int(m.names.filter("Iron Bloom").size()));
        QVERIFY(f_->row(0)->data().name.startsWith("Iron Bloom"));
        // A character outside the allowed set empties the field and shows the whole list.
        QTest::keyClicks(search, "$");
        QCOMPARE(search->text(), QString());
        QTRY_COMPARE(f_->rows().rowCount(), 240);

        choose(f_->column()->styleFilterField(), "Metal");
        QTRY_COMPARE(f_->rows().rowCount(), int(m.styles.filter("Metal").size()));
        QCOMPARE(f_->column()->styleFilterField()->getSelectedItem(), QString("Metal"));
        for (int i = 0; i < 3; ++i) QCOMPARE(f_->row(i)->data().style, QString("Metal"));
        // Ctrl+A selects exactly the rows shown.
        f_->rows().setFocus();
        f_->key(QEvent::KeyPress, Qt::Key_A, false, Qt::ControlModifier);
        QTRY_COMPARE(source().selectedIndexes().size(), m.styles.filter("Metal").size());
        for (int i : source().selectedIndexes()) QCOMPARE(m.styles[i], QString("Metal"));
        choose(f_->column()->styleFilterField(), "All");
        QTRY_COMPARE(f_->rows().rowCount(), 240);
        QTest::qWait(100);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
    }

    void restyleFromTheRowsDropDown() {
        choose(f_->row(4)->styleField(), "Jazz");
        QTRY_COMPARE(readMemory(pedal()).styles[4], QString("Jazz"));
        QTRY_COMPARE(source().entryAt(4)->style, QString("Jazz"));
        QCOMPARE(f_->row(4)->styleField()->getSelectedItem(), QString("Jazz"));
        choose(f_->row(4)->styleField(), readMemory(pedal()).styles[14]);
        QTRY_COMPARE(readMemory(pedal()).styles[4], readMemory(pedal()).styles[14]);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
    }

    void rowMenuEntries_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("copied");
        QTest::addColumn<QList<bool>>("open");
        QTest::newRow("single, nothing copied")
            << false << -1 << QList<bool>{true, true, true, true, false, true};
        QTest::newRow("single, copied") << false << 3 << QList<bool>{true, true, true, true, true, true};
        QTest::newRow("several") << true << 3 << QList<bool>{true, true, false, false, false, true};
    }
    void rowMenuEntries() {
        QFETCH(bool, multi);
        QFETCH(int, copied);
        QFETCH(QList<bool>, open);
        QList<bool> got;
        for (const auto& e : presetRowMenuEntries(multi, copied)) got << e.open;
        QCOMPARE(got, open);
    }

    // The menu on the row: Paste is closed until a preset is copied; with several rows
    // selected a closed entry does nothing and keeps the menu open; manage mode opens none.
    void rowMenuOnTheRow() {
        f_->rightClick(6);
        QTRY_VERIFY(openMenu());
        QStringList texts;
        QList<bool> open;
        for (QWidget* w : openMenu()->entries()) {
            auto* e = qobject_cast<ContextMenuEntry*>(w);
            QVERIFY(e);
            texts << e->config().text;
            open << e->config().open;
        }
        QCOMPARE(texts, (QStringList{"Import", "Export", "Rename", "Copy", "Paste", "Delete"}));
        QCOMPARE(open, (QList<bool>{true, true, true, true, false, true}));
        openMenu()->close();
        QTRY_VERIFY(!openMenu());

        f_->click(9, Qt::ControlModifier);
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{2, 9}));
        f_->rightClick(9);
        QTRY_VERIFY(openMenu());
        QPointer<ContextMenu> menu = openMenu();
        QCOMPARE(menu->entries().size(), 6);
        auto* rename = qobject_cast<ContextMenuEntry*>(menu->entries()[2]);
        QVERIFY(rename);
        QVERIFY(!rename->config().open);
        // An entry acts within its click: the menu is still open when the click returns.
        QTest::mouseClick(rename, Qt::LeftButton);
        QVERIFY(menu && menu->isOpen());
        menu->close();
        QTRY_VERIFY(!openMenu());

        QTest::mouseClick(f_->column()->manageButton(), Qt::LeftButton);
        QVERIFY(source().manageMode());
        QVERIFY(source().selectedIndexes().isEmpty());
        f_->rightClick(6);
        QTest::qWait(200);
        QVERIFY(!openMenu());
    }

    // A name that does not fit its row is cut after any character and ends with an ellipsis, so
    // that what is left never reads as another preset's name ("Amber Road 11" is not shown as
    // "Amber Road 1"); a name that fits is shown whole; the " *" of unsaved edits stays visible
    // after the cut. On the column's own row, in both modes and both languages. A name the
    // pedal cannot keep (Chinese) is shown as the rename dialog's answer is, at once.
    void aNameThatDoesNotFitIsCutWithAnEllipsis_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("modified");
        const QList<std::pair<QString, bool>> names = {
            {QStringLiteral("Amber Road 11"), false}, {QStringLiteral("Amber Road 1"), true},
            {QStringLiteral("Night Glass 12"), false}, {QStringLiteral("Iron Bloom 12"), false},
            {QStringLiteral("Red Canyon 12"), false},  {kLongestName, false},
            {kLongestName, true},                      {kLongChineseName, true}};
        for (const QString& locale :
             {RvLocalizations::englishLocale, RvLocalizations::chineseLocale})
            for (bool manage : {false, true})
                for (const auto& [name, modified] : names)
                    QTest::addRow("%s, %s, %s%s", qPrintable(locale), manage ? "manage" : "normal",
                                  qPrintable(name), modified ? " *" : "")
                        << locale << manage << name << modified;
    }
    void aNameThatDoesNotFitIsCutWithAnEllipsis() {
        QFETCH(QString, locale);
        QFETCH(bool, manage);
        QFETCH(QString, name);
        QFETCH(bool, modified);
        const QString own = readMemory(pedal()).names.value(2);
        const bool kept = name != kLongChineseName;  // one the pedal keeps
        const auto restore = qScopeGuard([&] {
            RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
            if (RvPresetItem* row = f_->row(2)) row->showName(own);
            QVERIFY(f_->rename(2, own));
        });
        RvTranslator::instance().setLocale(locale);
        if (kept) QVERIFY(f_->rename(2, name));
        if (modified) QVERIFY(f_->modify());
        if (manage) QTest::mouseClick(f_->column()->manageButton(), Qt::LeftButton);
        QTRY_VERIFY(f_->row(2) && f_->row(2)->data().name == (kept ? name : own) &&
                    f_->row(2)->data().modifiedMark == modified &&
                    f_->row(2)->data().manageMode == manage);
        RvPresetItem* row = f_->row(2);
        QVERIFY(row);
        if (!kept) row->showName(name);
        const QString mark = modified ? QStringLiteral(" *") : QString();
        QCOMPARE(row->shownName(), name + mark);

        const QString drawn = row->drawnName();
        QVERIFY2(drawn.endsWith(mark), qPrintable(drawn));
        const QString shown = drawn.chopped(mark.size());
        const QFontMetrics metrics(row->textFont());
        const int room = row->nameArea().width();
        QVERIFY2(metrics.horizontalAdvance(drawn) <= room, qPrintable(drawn));
        const bool fits = metrics.horizontalAdvance(name + mark) <= room;
        // The longest names never fit a row: these cases are the cut's.
        if (name == kLongestName || name == kLongChineseName) QVERIFY(!fits);
        if (fits) {
            QCOMPARE(shown, name);
            return;
        }
        // Cut: the start of the name, then the ellipsis; no shorter than the room asks.
        const QString ellipsis(QChar(0x2026));
        QVERIFY2(shown.endsWith(ellipsis), qPrintable(drawn));
        const QString start = shown.chopped(1);
        QVERIFY2(!start.isEmpty() && name.startsWith(start), qPrintable(drawn));
        QVERIFY2(metrics.horizontalAdvance(name.left(start.size() + 1) + ellipsis + mark) > room,
                 qPrintable(drawn));
    }

    // Manage mode ticks rows without switching; Shift adds a range in either direction.
    void selectionsOfManageModeAndShift() {
        QTest::mouseClick(f_->column()->manageButton(), Qt::LeftButton);
        QCOMPARE(f_->column()->manageButton()->text(), QString("Complete"));
        QTRY_VERIFY(f_->row(5)->data().manageMode);
        f_->click(5);
        // The check box counts as a tap as well.
        RvPresetItem* r = f_->row(7);
        Fixture::press(*r, Qt::LeftButton, Qt::NoModifier, r->checkRect().center());
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{5, 7}));
        QTRY_VERIFY(f_->row(7)->data().selected);
        f_->click(5);
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{7}));
        QTest::mouseClick(f_->column()->manageButton(), Qt::LeftButton);
        QCOMPARE(f_->column()->manageButton()->text(), QString("Manage"));
        QVERIFY(source().selectedIndexes().isEmpty());

        f_->click(5, Qt::ShiftModifier);
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{2, 3, 4, 5}));
        source().selectedIndexes.set({});
        f_->rows().verticalScrollBar()->setValue(0);
        f_->click(0, Qt::ShiftModifier);
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{0, 1, 2}));
        QTest::qWait(100);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
        QCOMPARE(readMemory(pedal()).current, 2);
    }

    // After a connection the column shows the pedal's current preset in view: on the first
    // page the list stays at its top, further down the row comes to the bottom edge. Nothing
    // has scrolled, or is scrolling, when the rows first come on screen.
    void theCurrentPresetInViewAfterAConnection_data() {
        QTest::addColumn<int>("preset");
        QTest::newRow("on the first page") << 5;
        QTest::newRow("further down") << 100;
    }
    void theCurrentPresetInViewAfterAConnection() {
        QFETCH(int, preset);
        QVERIFY(pedal().control({"footswitch", std::to_string(preset)}));
        QVERIFY(pedal().control({"unplug"}));
        QTRY_VERIFY(f_->status() == ConnectionStatus::notConnected);

        class FirstShow : public QObject {
        public:
            std::optional<bool> scrolled;
            bool eventFilter(QObject* watched, QEvent* event) override {
                auto* rows = qobject_cast<PresetRowsView*>(watched);
                if (event->type() != QEvent::Show || !rows || scrolled) return false;
                QWidget* w = rows;
                while (w && !qobject_cast<RvPresetListWidget*>(w)) w = w->parentWidget();
                auto* column = static_cast<RvPresetListWidget*>(w);
                scrolled = !column || !column->source() ||
                           column->source()->scrollController().isAnimating() ||
                           rows->verticalScrollBar()->value() != 0;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        const auto stopWatching = qScopeGuard([&] { qApp->removeEventFilter(&watch); });
        QVERIFY(pedal().control({"replug"}));
        QTRY_VERIFY_WITH_TIMEOUT(f_->connected(), 20000);
        QTRY_VERIFY(watch.scrolled.has_value());
        QVERIFY(!*watch.scrolled);

        QCOMPARE(source().selectedIndex(), preset);
        const int rowHeight = PresetRowsView::kRowHeight;
        const int viewport = f_->rows().viewport()->height();
        const int top = preset * rowHeight;
        const int expected = top + rowHeight <= viewport ? 0 : top + rowHeight - viewport;
        QTRY_COMPARE(f_->rows().verticalScrollBar()->value(), expected);
        QTRY_VERIFY(!source().scrollController().isAnimating());
        QCOMPARE(f_->rows().verticalScrollBar()->value(), expected);
    }
};

QTEST_MAIN(PresetListViewTest)
#include "view_test.moc"
