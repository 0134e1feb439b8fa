// The effect chain view driven with the mouse as a user drives it (presses, moves, releases,
// double clicks) against the virtual pedal; every result is read in the pedal's own memory.

#include "effect_chain/chain_session.h"

#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/effect_chain/effect_drag_session.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/effect_menu_widget.h"
#include "pages/main_window/effect_chain/effect_pictures.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "support/event_loop_wait.h"

#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>

#include <array>
#include <functional>

namespace {

using Modules = std::vector<int>;

// How long a step may take on a loaded machine before the test gives up on it.
constexpr int kWaitMs = 20000;

}  // namespace

class EffectChainViewTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ChainSession> session_;
    QPoint pointer_;  // where the pointer is, in window coordinates

    QWidget* window() { return &session_->app().window(); }
    RvEffectChainWidget* chain() { return session_->chainWidget(); }
    EffectController* c() { return session_->controller(); }
    QList<EffectItem*> items() { return chain()->items(); }
    EffectItem* itemOf(int module) {
        for (EffectItem* item : items())
            if (moduleCategoryNumber(item->effect().name) == module) return item;
        return nullptr;
    }
    EffectMenuButton* button(int module) { return chain()->menuBar()->buttons()[module]; }

    // The open context menu, or nullptr.
    ContextMenu* openMenu() {
        for (ContextMenu* menu : window()->findChildren<ContextMenu*>())
            if (menu->isOpen() && menu->isVisible()) return menu;
        return nullptr;
    }
    // The open menu once its opening has played (its card shows and takes clicks).
    ContextMenu* shownMenu() {
        ContextMenu* menu = openMenu();
        return menu && menu->card()->isVisible() ? menu : nullptr;
    }
    QStringList texts(const QList<QWidget*>& entries) {
        QStringList out;
        for (QWidget* w : entries) out << static_cast<ContextMenuEntry*>(w)->config().text;
        return out;
    }
    ContextMenuEntry* entryOf(const QList<QWidget*>& entries, const QString& text) {
        for (QWidget* w : entries)
            if (static_cast<ContextMenuEntry*>(w)->config().text == text)
                return static_cast<ContextMenuEntry*>(w);
        return nullptr;
    }
    // Right-clicks `w` and waits until the menu has opened.
    void rightClick(QWidget* w, QPoint at) {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::RightButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(shownMenu(), kWaitMs);
    }
    void rightClick(EffectItem* item, QRect (EffectItem::*area)() const, QPoint offset = {}) {
        QVERIFY(item);
        rightClick(item, (item->*area)().center() + offset);
    }
    // Clicks the entry `text` of the open menu or, with `inSubmenu`, of its submenu.
    void click(const QString& text, bool inSubmenu = false) {
        ContextMenu* menu = shownMenu();
        QVERIFY(menu);
        ContextMenuEntry* entry =
            entryOf(inSubmenu ? menu->submenuEntries() : menu->entries(), text);
        QVERIFY2(entry, qPrintable(text));
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    // Clicks the entry and waits until the menu has gone.
    void choose(const QString& text, bool inSubmenu = false) {
        QPointer<ContextMenu> menu = shownMenu();
        click(text, inSubmenu);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!menu || !menu->isOpen(), kWaitMs);
    }

    // Presses on `source` at `grab` and moves far enough to start a drag.
    void pressAndLift(QWidget* source, QPoint grab) {
        QVERIFY(source);
        QTest::mousePress(source, Qt::LeftButton, {}, grab);
        QTest::mouseMove(source, grab + QPoint(15, 0));
        pointer_ = source->mapTo(window(), grab + QPoint(15, 0));
        QVERIFY(EffectDragSession::active());
    }
    // True when no module of the chain is opening or closing a gap or lifting.
    bool settled() {
        for (EffectItem* item : items())
            if (item->isAnimating()) return false;
        return true;
    }
    // Moves the pointer in a few steps to where `aim` says, and again once the views around
    // it have settled (a gap opening moves the modules), until the aim stays put.
    void hover(const std::function<QPoint()>& aim) {
        for (int round = 0; round < 5; ++round) {
            const QPoint to = aim();
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(window(), pointer_ + (to - pointer_) * step / 4);
            pointer_ = to;
            QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);
            QCoreApplication::sendPostedEvents();  // the layout follows the last frame
            if (aim() == to) return;
        }
    }
    void release() { QTest::mouseRelease(window(), Qt::LeftButton, {}, pointer_); }

    // The pointer for a dragged picture whose left edge lies `dx` from the left edge of the
    // module column of `module` where it is now; `hot` is where the picture was grabbed.
    std::function<QPoint()> besideModule(int module, int dx, QPoint hot) {
        return [=, this] {
            EffectItem* item = itemOf(module);
            if (!item) return pointer_;
            const QPoint picture = item->mapTo(window(), item->pictureRect().topLeft());
            const int columnLeft =
                picture.x() - (EffectItem::columnWidth - effect_pictures::moduleSize.width()) / 2;
            return QPoint(columnLeft + dx + hot.x(), picture.y() + hot.y());
        };
    }
    // What a module view shows of a drag over it, read from where its pictures are against
    // `rest` (its module picture with no drag): "left" or "right" while the gap on that side is
    // open, "middle" while the module picture is lifted, "none", or "moving" in between.
    static QString shownFeedback(const EffectItem& item, QRect rest) {
        const int gap = effect_pictures::moduleSize.width() + 2 * EffectItem::pictureMargin;
        const int lifted = qRound(effect_pictures::moduleSize.height() / 5.0);
        const QRect now = item.pictureRect();
        const int left = now.left() - rest.left();
        const std::array shown{left, item.width() - EffectItem::columnWidth - left,
                               rest.top() - now.top()};
        if (shown == std::array{0, 0, 0}) return QStringLiteral("none");
        if (shown == std::array{gap, 0, 0}) return QStringLiteral("left");
        if (shown == std::array{0, gap, 0}) return QStringLiteral("right");
        if (shown == std::array{0, 0, lifted}) return QStringLiteral("middle");
        return QStringLiteral("moving");
    }
    std::function<QPoint()> inHalf(bool left) {
        return [=, this] {
            QWidget* area = chain()->chainArea();
            const int x = left ? 15 : area->width() - 15;
            return area->mapTo(window(), QPoint(x, area->height() / 2));
        };
    }

    // Drags a category from the menu bar and drops it where `aim` says.
    void dropCategory(int module, const std::function<QPoint(QPoint hot)>& aim) {
        EffectMenuButton* b = button(module);
        const QPoint grab(b->width() / 2, b->height() / 2);
        pressAndLift(b, grab);
        EffectDragSession* drag = EffectDragSession::active();
        QVERIFY(drag);
        const QPoint hot = drag->data().hotSpot;
        QVERIFY(!c()->isDragging());  // only chain modules raise the delete area
        hover([&] { return aim(hot); });
        release();
        QVERIFY(!EffectDragSession::active());
    }
    // Drags the chain module of `module` and drops it where `aim` says.
    void dropModule(int module, const std::function<QPoint(QPoint hot)>& aim) {
        EffectItem* item = itemOf(module);
        QVERIFY(item);
        pressAndLift(item, item->pictureRect().center());
        QVERIFY(c()->isDragging());
        EffectDragSession* drag = EffectDragSession::active();
        QVERIFY(drag);
        const QPoint hot = drag->data().hotSpot;
        hover([&] { return aim(hot); });
        release();
        QVERIFY(!EffectDragSession::active());
        QVERIFY(!c()->isDragging());
    }

private slots:
    void initTestCase() {
        session_ = std::make_unique<ChainSession>();
        QVERIFY(session_->connect());
        QVERIFY(session_->waitForEditorModules(session_->pedalChain().modules));
        QCOMPARE(items().size(), c()->effectList().size());
    }

    // A category dragged over a module: each stop is the dragged picture's left edge against
    // the module's left edge where it rests, whatever the gaps that open on the way do to the
    // row; at every stop the view shows the side of that rule (within 10 of the edge the module
    // lifts), and the pedal is asked for what the view shows at the release: the gap on the
    // left inserts before the module, the gap on the right after it, the lift replaces it.
    void categoryDroppedBesideOrOnAModule() {
        struct Row {
            const char* name;
            std::vector<int> stops;
            int step = 0;        // then on by this much at a time until the module lifts
            bool wider = false;  // the window made wider first, the chain not rebuilt
        };
        const std::vector<Row> rows{
            {"well left", {-15}},
            {"just left", {-11}},
            {"left end of the middle", {-10}},
            {"on the edge", {0}},
            {"right end of the middle", {10}},
            {"just right", {11}},
            {"well right", {30}},
            {"onto the edge once the left gap is open", {-30, 0}},
            {"onto the edge once the right gap is open", {30, 0}},
            {"rightwards from the left gap until it lifts", {-30}, 3},
            {"leftwards from the right gap until it lifts", {30}, -3},
            {"on the edge in a wider window", {0}, 0, true},
            {"just left in a wider window", {-11}, 0, true},
        };
        auto sideAt = [](int dx) {
            return QString::fromLatin1(dx < -10 ? "left" : dx > 10 ? "right" : "middle");
        };
        // DRV dropped by the module at position 1: the request's old and new places and module.
        const QHash<QString, QString> request{
            {"left", "ff0103"}, {"right", "ff0203"}, {"middle", "010103"}};
        const QHash<QString, Modules> after{
            {"left", {0, 3, 4, 9}}, {"right", {0, 4, 3, 9}}, {"middle", {0, 3, 9}}};
        const QSize size = window()->size();
        for (const Row& row : rows) {
            const QString at = QString::fromLatin1(row.name);
            QVERIFY2(session_->setChain({0, 4, 9}), row.name);
            QPointer<EffectItem> item = itemOf(4);
            QVERIFY2(item, row.name);
            if (row.wider) {
                const QPoint before = item->mapTo(window(), QPoint());
                window()->resize(size.width() + 300, size.height());
                QVERIFY2(waitFor([&] { return item && item->mapTo(window(), QPoint()) != before; }),
                         row.name);
                QVERIFY2(item, row.name);
            }
            const QRect rest = item->pictureRect();
            const QPoint restPicture = item->mapTo(window(), rest.topLeft());
            session_->chainRequests();  // what came before
            EffectMenuButton* b = button(3);
            QVERIFY(b);
            pressAndLift(b, QPoint(std::min(b->width() - 1, 53), b->height() / 2));
            EffectDragSession* drag = EffectDragSession::active();
            QVERIFY2(drag, row.name);
            const QPoint hot = drag->data().hotSpot;
            QVERIFY(hot.x() > 30);  // so the pointer stays over the module at every stop
            QString shown;
            int dx = 0;
            auto stop = [&](int to) {
                dx = to;
                pointer_ = restPicture - QPoint(rest.left(), 0) + QPoint(dx, 0) + hot;
                QTest::mouseMove(window(), pointer_);
                waitFor([&] {
                    shown = item ? shownFeedback(*item, rest) : QStringLiteral("gone");
                    return item && !item->isAnimating() && shown != u"moving";
                });
            };
            for (int to : row.stops) {
                stop(to);
                QVERIFY2(shown == sideAt(dx),
                         qPrintable(at + QStringLiteral(", at %1: shows %2").arg(dx).arg(shown)));
            }
            while (row.step != 0 && shown != u"middle" && std::abs(dx) <= 40) {
                stop(dx + row.step);
                QVERIFY2(shown == sideAt(dx),
                         qPrintable(at + QStringLiteral(", at %1: shows %2").arg(dx).arg(shown)));
            }
            release();
            QVERIFY(!EffectDragSession::active());
            QStringList sent;
            QVERIFY2(waitFor([&] {
                         sent += session_->chainRequests();
                         return !sent.isEmpty();
                     }),
                     row.name);
            QCOMPARE(sent.size(), 1);
            QVERIFY2(
                sent[0].startsWith(QStringLiteral("18 10000001 01000401") + request[shown]),
                qPrintable(
                    at + QStringLiteral(": shows %1 at the release, sent %2").arg(shown, sent[0])));
            QVERIFY2(session_->waitForPedalModules(after[shown]), row.name);
            QVERIFY2(session_->waitForEditorModules(after[shown]), row.name);
            window()->resize(size);
            QVERIFY(waitFor([&] { return window()->size() == size; }));
        }
    }

    void categoryDroppedOnTheHalvesOrOutside() {
        QVERIFY(session_->setChain({0, 3, 4, 5, 9}));
        // The halves outside the modules: first and last.
        dropCategory(14, [&](QPoint) { return inHalf(true)(); });
        QVERIFY(session_->waitForPedalModules({14, 0, 3, 4, 5, 9}));
        QVERIFY(session_->waitForEditorModules({14, 0, 3, 4, 5, 9}));
        dropCategory(10, [&](QPoint) { return inHalf(false)(); });
        QVERIFY(session_->waitForPedalModules({14, 0, 3, 4, 5, 9, 10}));
        // Released over the menu bar: nothing.
        dropCategory(2, [&](QPoint) { return button(8)->mapTo(window(), QPoint(5, 5)); });
        QTest::qWait(200);
        QCOMPARE(session_->pedalChain().modules, (Modules{14, 0, 3, 4, 5, 9, 10}));
    }

    void doubleClickAppendsUntilTwelve() {
        QVERIFY(session_->setChain({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QTest::mouseDClick(button(12), Qt::LeftButton);
        QVERIFY(session_->waitForPedalModules({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
        QVERIFY(session_->waitForEditorModules({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
        session_->takeToasts();
        QTest::mouseDClick(button(13), Qt::LeftButton);
        QCOMPARE(session_->takeToasts(),
                 QStringList{"warning:The effects chain supports up to 12 modules"});
        // A drop of a 13th is refused alike, and a drop on a module still replaces it.
        dropCategory(13, [&](QPoint) { return inHalf(true)(); });
        QCOMPARE(session_->takeToasts(),
                 QStringList{"warning:The effects chain supports up to 12 modules"});
        dropCategory(13, [&](QPoint hot) { return besideModule(12, 0, hot)(); });
        QVERIFY(session_->waitForPedalModules({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}));
    }

    void chainModuleDraggedToFirstMiddleAndLast() {
        QVERIFY(session_->setChain({0, 1, 2, 3, 4}));
        // Onto the first module: first place, whatever the side.
        dropModule(3, [&](QPoint hot) { return besideModule(0, 30, hot)(); });
        QVERIFY(session_->waitForPedalModules({3, 0, 1, 2, 4}));
        QVERIFY(session_->waitForEditorModules({3, 0, 1, 2, 4}));
        // Onto a middle module: its place.
        dropModule(3, [&](QPoint hot) { return besideModule(2, -15, hot)(); });
        QVERIFY(session_->waitForPedalModules({0, 1, 2, 3, 4}));
        QVERIFY(session_->waitForEditorModules({0, 1, 2, 3, 4}));
        // Onto the right half: the last place; onto the left half: the first.
        dropModule(1, [&](QPoint) { return inHalf(false)(); });
        QVERIFY(session_->waitForPedalModules({0, 2, 3, 4, 1}));
        QVERIFY(session_->waitForEditorModules({0, 2, 3, 4, 1}));
        dropModule(4, [&](QPoint) { return inHalf(true)(); });
        QVERIFY(session_->waitForPedalModules({4, 0, 2, 3, 1}));
        QVERIFY(session_->waitForEditorModules({4, 0, 2, 3, 1}));

        // Onto itself: refused, and nothing falls through to the area behind it.
        dropModule(2, [&](QPoint hot) { return besideModule(2, 40, hot)(); });
        // Escape ends a drag without a drop.
        QVERIFY(itemOf(0));
        pressAndLift(itemOf(0), itemOf(0)->pictureRect().center());
        QVERIFY(EffectDragSession::active());
        hover(inHalf(false));
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!EffectDragSession::active());
        QVERIFY(!c()->isDragging());
        release();
        QTest::qWait(200);
        QCOMPARE(session_->pedalChain().modules, (Modules{4, 0, 2, 3, 1}));
    }

    void clicksSelectAndSwitch() {
        QVERIFY(session_->setChain({0, 1, 2}));
        QVERIFY(itemOf(2));
        QTest::mouseClick(itemOf(2), Qt::LeftButton, {}, itemOf(2)->pictureRect().center());
        QVERIFY(waitFor([&] { return c()->currentIndex() == 2; }));
        QVERIFY(itemOf(1));
        QTest::mouseClick(itemOf(1), Qt::LeftButton, {}, itemOf(1)->switchRect().center());
        QVERIFY(waitFor([&] { return session_->pedalChain().states == std::vector<int>{1, 0, 1}; }));
        QVERIFY(waitFor([&] { return itemOf(1) && !itemOf(1)->effect().isOn; }));
        QCOMPARE(c()->currentIndex(), 2);  // the switch does not select
        QVERIFY(itemOf(1));
        QTest::mouseClick(itemOf(1), Qt::LeftButton, {}, itemOf(1)->switchRect().center());
        QVERIFY(waitFor([&] { return session_->pedalChain().states == std::vector<int>{1, 1, 1}; }));
    }

    // The pedal moves a module while the user drags another: the dragged module lands where
    // it is dropped and the others keep their order.
    void chainPushedDuringADrag() {
        QVERIFY(session_->setChain({0, 1, 2, 3, 4}));
        EffectItem* dragged = itemOf(1);
        QVERIFY(dragged);
        pressAndLift(dragged, dragged->pictureRect().center());
        EffectDragSession* drag = EffectDragSession::active();
        QVERIFY(drag);
        const QPoint hot = drag->data().hotSpot;
        hover(besideModule(3, -15, hot));
        QVERIFY(session_->pedal().control({"chain-move", "4", "0"}));
        QVERIFY(session_->waitForEditorModules({4, 0, 1, 2, 3}));
        QVERIFY(EffectDragSession::active());
        QVERIFY(c()->isDragging());
        hover(besideModule(3, -15, hot));
        release();
        QVERIFY(session_->waitForPedalModules({4, 0, 2, 3, 1}));
        QVERIFY(session_->waitForEditorModules({4, 0, 2, 3, 1}));
    }

    void dropAfterThePedalRemovedTheModule() {
        QVERIFY(session_->setChain({0, 1, 2, 3}));
        EffectItem* dragged = itemOf(1);
        QVERIFY(dragged);
        pressAndLift(dragged, dragged->pictureRect().center());
        QVERIFY(EffectDragSession::active());
        hover(inHalf(false));
        QVERIFY(session_->pedal().control({"chain-remove", "1"}));
        QVERIFY(session_->waitForEditorModules({0, 2, 3}));
        hover(inHalf(false));
        release();
        QVERIFY(!c()->isDragging());
        QTest::qWait(300);
        QCOMPARE(session_->pedalChain().modules, (Modules{0, 2, 3}));
        QCOMPARE(session_->editorModules(), (Modules{0, 2, 3}));
    }

    // A module's menu copies, pastes over another module and deletes; "Paste" is closed until
    // something has been copied.
    void moduleMenu() {
        QVERIFY(session_->setChain({0, 4, 9}));
        const int slot = session_->pedalChain().slotIds[1];
        QVERIFY(session_->pedal().control({"knobs", std::to_string(slot), "0", "0.375"}));
        // The copy takes the knob as the editor holds it: wait until the push has arrived
        // (it also redraws the module, which would close a menu opened before it).
        QVERIFY(waitFor([&] {
            const auto& preset = RvModelPresetControl::sharedInstance().currentPreset;
            if (!preset) return false;
            const std::size_t at = std::size_t(slot) * preset->dims().paramCount;
            return at < preset->scene.params.size() && preset->scene.params[at] == 0.375;
        }));
        rightClick(itemOf(4), &EffectItem::pictureRect);
        QPointer<ContextMenu> menu = shownMenu();
        QVERIFY(menu);
        QCOMPARE(texts(menu->entries()), (QStringList{"Copy", "Paste", "Delete"}));
        for (QWidget* e : menu->entries()) QCOMPARE(e->height(), 48);
        ContextMenuEntry* paste = entryOf(menu->entries(), "Paste");
        QVERIFY(paste);
        QVERIFY(!paste->config().open);
        // A closed entry does nothing: an entry acts within its click, so the menu is still
        // open when the click returns.
        QTest::mouseClick(paste, Qt::LeftButton);
        QVERIFY(menu && menu->isOpen());
        QCOMPARE(shownMenu(), menu.data());
        choose("Copy");
        QCOMPARE(session_->takeToasts(), QStringList{"success:Copy Success"});

        rightClick(itemOf(9), &EffectItem::pictureRect);
        QVERIFY(shownMenu());
        paste = entryOf(shownMenu()->entries(), "Paste");
        QVERIFY(paste);
        QVERIFY(paste->config().open);
        choose("Paste");
        QVERIFY(session_->waitForPedalModules({0, 4, 4}));
        QVERIFY(session_->waitForEditorModules({0, 4, 4}));
        QCOMPARE(session_->pedalChain().params[2][0], 0.375);
        QVERIFY(session_->waitForToast());
        QCOMPARE(session_->takeToasts(), QStringList{"success:Paste Success"});

        rightClick(itemOf(0), &EffectItem::switchRect, QPoint(0, 60));
        choose("Delete");
        QVERIFY(session_->waitForPedalModules({4, 4}));
        QVERIFY(session_->waitForEditorModules({4, 4}));
        QCOMPARE(session_->takeToasts(), QStringList{"delete:Selected module has been deleted"});

        // A right click of a pen opens nothing.
        QPointingDevice pen(QStringLiteral("pen"), 4242, QInputDevice::DeviceType::Stylus,
                            QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position,
                            1, 3);
        EffectItem* item = items()[0];
        const QPointF at = item->pictureRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, item->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, {}, &pen);
        QMouseEvent up(QEvent::MouseButtonRelease, at, item->mapToGlobal(at), Qt::RightButton,
                       Qt::NoButton, {}, &pen);
        QApplication::sendEvent(item, &press);
        QApplication::sendEvent(item, &up);
        QVERIFY(!openMenu());  // a menu opens within the release that asks for it
    }

    // A module's menu and the chain area's menu open while the pedal switches preset: the
    // menu goes, so that nothing in it acts on the preset switched to.
    void aMenuOpenWhileThePedalSwitchesPresetGoes() {
        auto& model = RvModelPresetControl::sharedInstance();
        const int first = model.currentIndex;
        for (bool module : {true, false}) {
            QVERIFY(session_->setChain({0, 4, 9}));
            if (module)
                rightClick(itemOf(4), &EffectItem::pictureRect);
            else
                rightClick(chain()->chainArea(), QPoint(20, 20));
            QPointer<ContextMenu> menu = shownMenu();
            QVERIFY(menu);
            const int next = module ? 7 : first;
            const std::shared_ptr<RvModelPreset> shown = model.currentPreset;
            QVERIFY(session_->pedal().control({"footswitch", std::to_string(next)}));
            QTRY_VERIFY_WITH_TIMEOUT(model.currentIndex == next && model.currentPreset != shown,
                                     kWaitMs);
            QTRY_VERIFY2_WITH_TIMEOUT(!menu || !menu->isOpen(), module ? "module" : "area",
                                      kWaitMs);
        }
    }

    // The menus beside the modules: "Add" a category first (left half) or last (right half),
    // "Paste" the copied module first or last.
    void chainAreaMenus() {
        QVERIFY(session_->setChain({0, 1}));
        QWidget* area = chain()->chainArea();
        rightClick(area, QPoint(20, 20));
        QVERIFY(shownMenu());
        QCOMPARE(texts(shownMenu()->entries()), (QStringList{"Add", "Paste"}));
        click("Add");
        QTRY_VERIFY(shownMenu() && !shownMenu()->submenuEntries().isEmpty());
        QCOMPARE(texts(shownMenu()->submenuEntries()), moduleCategoryNames());
        choose("DLY", true);
        QVERIFY(session_->waitForPedalModules({9, 0, 1}));

        rightClick(area, QPoint(area->width() - 20, 20));
        click("Add");
        QTRY_VERIFY(shownMenu() && !shownMenu()->submenuEntries().isEmpty());
        choose("FX LOOP", true);
        QVERIFY(session_->waitForPedalModules({9, 0, 1, 11}));

        QVERIFY(waitFor([&] { return itemOf(9) != nullptr; }));
        QVERIFY(c()->copyEffect(itemOf(9)->effect()));
        rightClick(area, QPoint(area->width() - 20, 20));
        choose("Paste");
        QVERIFY(session_->waitForPedalModules({9, 0, 1, 11, 9}));
        rightClick(area, QPoint(20, 20));
        choose("Paste");
        QVERIFY(session_->waitForPedalModules({9, 9, 0, 1, 11, 9}));
    }

    void irModuleFollowsTheUserIrNames() {
        QVERIFY(session_->setChain({6}));
        QVERIFY(c()->effectList()[0].algroNumber);
        const int fxid = *c()->effectList()[0].algroNumber;
        const int id = [&] {
            const auto models = RvModelManagerCenter::sharedInstance().getModels(6, QStringLiteral("All"));
            for (int i = 0; i < models.size(); ++i)
                if (models[i]->fxid == fxid) return i;
            return -1;
        }();
        QVERIFY(id >= 0);
        QVERIFY(RvModelPresetControl::sharedInstance().renameUserIr(id, QStringLiteral("Room Mic")));
        QVERIFY(waitFor([&] { return itemOf(6) && itemOf(6)->effect().modelName == u"Room Mic"; }));
        QCOMPARE(itemOf(6)->shownName(), QStringLiteral("Room Mic"));
    }

    // Unplugged in the middle of a drag: the drag ends when the mouse comes up, nothing is
    // sent, and the editor works again after the pedal is back.
    void unplugDuringADrag() {
        QVERIFY(session_->setChain({0, 1}));
        EffectItem* dragged = itemOf(0);
        QVERIFY(dragged);
        pressAndLift(dragged, dragged->pictureRect().center());
        QVERIFY(EffectDragSession::active());
        hover(inHalf(false));
        QVERIFY(session_->unplug());
        QTest::qWait(100);
        QTest::mouseMove(window(), pointer_ + QPoint(5, 0));
        release();
        QVERIFY(!EffectDragSession::active());
        QTRY_VERIFY(window()->findChildren<QWidget*>(QStringLiteral("effectDragPicture")).isEmpty());
        QVERIFY(session_->pedal().control({"replug"}));
        QVERIFY(session_->connect());
        QVERIFY(session_->setChain({2, 3}));
        dropModule(3, [&](QPoint) { return inHalf(true)(); });
        QVERIFY(session_->waitForPedalModules({3, 2}));
    }

    // A test that failed in the middle of a drag leaves no drag to the next.
    void cleanup() {
        if (EffectDragSession* drag = EffectDragSession::active()) {
            drag->cancel();
            release();
        }
    }

    void cleanupTestCase() { session_.reset(); }
};

QTEST_MAIN(EffectChainViewTest)
#include "effect_chain_view_test.moc"
