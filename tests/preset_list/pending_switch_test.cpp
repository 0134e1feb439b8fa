// Edits made on the right side of the main window while a preset change is on its way, against
// the virtual pedal with its answers held back: the user switches presets (a click on the list,
// an arrow-key walk, Save As) and at once works a control of the preset still shown. The pedal
// has switched already and would apply the edit to the preset it switched to; nothing of it may
// reach the pedal until the new preset is shown, and the view then shows the new preset. Edits
// made once it is shown reach the pedal at once. A switch that the pedal never answers frees
// the view when the list frees itself, a second after a click made while waiting.

#include "preset_list/preset_list_fixture.h"
#include "widgets/widget_test_support.h"

#include "model/records/preset_slot_operations.h"
#include "model/records/rv_model_preset.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_list.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/effect_menu_widget.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "platform/dependency_registry.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/sliders/rv_slider.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace preset_list_test;

namespace {

constexpr int kAmp = 4;
constexpr int kEq = 7;
// How long the pedal holds back each answer: the switch's answer comes this late, and the
// preset's data as late again after it.
constexpr int kHoldMs = 800;

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// The writes among received lines that came after the first switch: what the pedal applied to
// the preset it switched to.
QStringList writesAfterTheSwitch(const QStringList& lines) {
    QStringList out;
    bool switched = false;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("18 10000001 01000a01"))) {
            switched = true;
            continue;
        }
        if (switched && l.startsWith(QLatin1String("18 "))) out << l;
    }
    return out;
}

}  // namespace

class PendingSwitchTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_;
    std::unique_ptr<Fixture> f_;
    QStringList heard_;           // what the pedal received, gathered across the calls that read it
    int editorShowedNotice_ = 0;  // the preset data notices counted at the editor's last update

    // Reads what the pedal received since the last read; all of it since `heard_` was cleared.
    const QStringList& hear() {
        heard_ << received(*f_->pedal);
        return heard_;
    }
    bool hold(int ms) { return f_->pedal->control({"delay", std::to_string(ms)}); }

    static EffectController* chain() {
        auto& registry = DependencyRegistry::instance();
        return registry.isRegistered<EffectController>() ? registry.find<EffectController>()
                                                         : nullptr;
    }
    RvAlgorithmModelEdit* editor() { return f_->window()->findChild<RvAlgorithmModelEdit*>(); }
    RvEffectChainWidget* chainView() { return f_->window()->findChild<RvEffectChainWidget*>(); }
    RvPresetSettingWidget* bar() { return f_->window()->findChild<RvPresetSettingWidget*>(); }
    EffectItem* itemOf(int module) {
        for (EffectItem* item : chainView()->items())
            if (moduleCategoryNumber(item->effect().name) == module) return item;
        return nullptr;
    }
    RvKnobControl* firstKnob() {
        for (RvKnobControl* c : editor()->knobPanel()->knobControls())
            if (c->knob()->position == 0) return c;
        return nullptr;
    }

    // The modules of the pedal's edited preset, in chain order.
    std::vector<int> pedalModules() {
        const auto state = f_->pedal->memory();
        std::vector<int> modules;
        if (!state.contains("edit")) return modules;
        const auto& edit = state["edit"];
        for (int slot : edit["sequence"].get<std::vector<int>>())
            if (slot >= 0) modules.push_back(edit["slots"][std::size_t(slot)]["module"].get<int>());
        return modules;
    }
    std::vector<int> shownModules() {
        std::vector<int> modules;
        for (EffectItem* item : chainView()->items())
            modules.push_back(moduleCategoryNumber(item->effect().name));
        return modules;
    }

    // The chain view shows the controller's list with views laid out (they follow a turn later).
    bool chainShown() {
        const QList<EffectItem*> items = chainView()->items();
        if (!chain() || items.size() != chain()->effectList().size()) return false;
        for (int i = 0; i < items.size(); ++i)
            if (!(items[i]->effect() == chain()->effectList()[i]) || !items[i]->isVisible() ||
                items[i]->width() < EffectItem::columnWidth)
                return false;
        return true;
    }
    static int positionOf(int module) {
        for (int p = 0; p < 12; ++p)
            if (getModuleIdWithIndex(model().currentPreset.get(), p) == module) return p;
        return -1;
    }
    // Selects the module in the chain and waits until the editor shows it.
    bool select(int module) {
        EffectController* c = chain();
        const int position = positionOf(module);
        if (!c || position < 0) return false;
        c->setCurrentIndex(position);
        return QTest::qWaitFor(
            [&] {
                auto& registry = DependencyRegistry::instance();
                if (!registry.isRegistered<RvAlgorithmController>() || !editor()) return false;
                auto* a = registry.find<RvAlgorithmController>();
                RvKnobControl* knob = firstKnob();
                return a->moduleId == module && !a->isNotifyPending() &&
                       !editor()->isUpdatePending() && knob && knob->isVisible() && chainShown();
            },
            5000);
    }

    // The model's record is that of preset `index` (the name the list gives it), announced by
    // a preset data notice after `notices`, and the chain and the editor have shown it since.
    bool shows(int index, int notices) {
        return QTest::qWaitFor(
            [&] {
                const auto& list = *model().presetList;
                return f_->presetDataNotices > notices && model().currentIndex == index &&
                       model().currentPreset && index < list.size() &&
                       model().currentPreset->info.name == list[index].name &&
                       editorShowedNotice_ > notices && !editor()->isUpdatePending() &&
                       shownModules() == pedalModules();
            },
            5000);
    }

    // What the right side shows of the preset: the chain with its switches, the model shown,
    // the first knob's value and text, the preset volume and tempo.
    QStringList shownPreset() {
        QStringList shown;
        for (EffectItem* item : chainView()->items())
            shown << item->effect().name + (item->effect().isOn ? "+" : "-");
        auto& registry = DependencyRegistry::instance();
        if (registry.isRegistered<RvAlgorithmController>())
            shown << QString::number(registry.find<RvAlgorithmController>()->modelFxid);
        if (RvKnobControl* knob = firstKnob(); knob && knob->slider())
            shown << QString::number(knob->slider()->value())
                  << knob->slider()->valueField()->text();
        shown << QString::number(bar()->volumeSlider()->value())
              << QString::number(bar()->tempoSlider()->value());
        return shown;
    }

    // --- what the user does on the right side ---
    void dragFirstKnob() {
        RvKnobControl* knob = firstKnob();
        QVERIFY(knob && knob->slider());
        auto* track = static_cast<RealSliderBase*>(knob->slider()->slider());
        const double min = track->minimum(), span = track->maximum() - track->minimum();
        widget_test::press(track, min + span * 0.3);
        for (double at = 0.35; at < 0.75; at += 0.05)
            widget_test::moveTo(track, widget_test::pointFor(track, min + span * at));
        widget_test::release(track);
    }
    void typeIntoFirstKnob() {
        RvKnobControl* knob = firstKnob();
        QVERIFY(knob && knob->slider());
        FilteredLineEdit* field = knob->slider()->valueField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        const double middle = (knob->knob()->min + knob->knob()->max) / 2;
        QTest::keyClicks(field, QString::number(std::round(middle) + 1));
        QTest::keyClick(field, Qt::Key_Return);
    }
    void chooseAnotherModel() {
        RvAlgorithmModelList* list = editor()->modelList();
        QVERIFY(list->count() > 1);
        int row = 0;
        while (row < list->count() &&
               list->rows()[row].fxid ==
                   getAlgroNumberWithIndex(model().currentPreset.get(), chain()->currentIndex()))
            ++row;
        QVERIFY(row < list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    void switchAmp() {
        EffectItem* item = itemOf(kAmp);
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->switchRect().center());
    }
    void dragAmpToTheEnd() {
        EffectItem* item = itemOf(kAmp);
        QVERIFY(item);
        QWidget* window = f_->window();
        const QPoint grab = item->pictureRect().center();
        QTest::mousePress(item, Qt::LeftButton, {}, grab);
        QTest::mouseMove(item, grab + QPoint(15, 0));
        const QPoint from = item->mapTo(window, grab + QPoint(15, 0));
        // Onto the right half of the chain's area, beside the last module: the last place.
        QWidget* area = chainView()->chainArea();
        const QPoint to = area->mapTo(window, QPoint(area->width() - 15, area->height() / 2));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 4);
        // The gaps that open and close meanwhile move the modules; the pointer stays.
        QTest::qWait(EffectItem::animationMs + 50);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }
    void addEq() {
        EffectMenuButton* button = chainView()->menuBar()->buttons()[kEq];
        QTest::mouseDClick(button, Qt::LeftButton);
    }
    ContextMenu* shownMenu() {
        for (ContextMenu* menu : f_->window()->findChildren<ContextMenu*>())
            if (menu->isOpen() && menu->isVisible() && menu->card()->isVisible()) return menu;
        return nullptr;
    }
    void deleteAmp() {
        EffectItem* item = itemOf(kAmp);
        QVERIFY(item);
        QTest::mouseClick(item, Qt::RightButton, {}, item->pictureRect().center());
        // A view that takes no edit opens no menu.
        if (!QTest::qWaitFor([&] { return shownMenu() != nullptr; }, 300)) return;
        for (QWidget* w : shownMenu()->entries())
            if (auto* entry = static_cast<ContextMenuEntry*>(w);
                entry->config().text == QLatin1String("Delete"))
                QTest::mouseClick(entry, Qt::LeftButton);
    }
    void dragVolume() {
        auto* track = static_cast<RealSliderBase*>(bar()->volumeSlider()->slider());
        // Down from high to low, through values no factory preset holds.
        widget_test::press(track, 97);
        for (int v = 92; v >= 12; v -= 10)
            widget_test::moveTo(track, widget_test::pointFor(track, v));
        widget_test::release(track);
    }
    void turnTempo() {
        for (int i = 0; i < 3; ++i) widget_test::wheel(bar()->tempoSlider(), 120);
    }

    std::function<void()> gesture(const QString& name) {
        if (name == QLatin1String("knob drag")) return [this] { dragFirstKnob(); };
        if (name == QLatin1String("typed value")) return [this] { typeIntoFirstKnob(); };
        if (name == QLatin1String("model list")) return [this] { chooseAnotherModel(); };
        if (name == QLatin1String("module switch")) return [this] { switchAmp(); };
        if (name == QLatin1String("chain drag")) return [this] { dragAmpToTheEnd(); };
        if (name == QLatin1String("chain add")) return [this] { addEq(); };
        if (name == QLatin1String("chain delete")) return [this] { deleteAmp(); };
        if (name == QLatin1String("preset volume")) return [this] { dragVolume(); };
        if (name == QLatin1String("preset tempo")) return [this] { turnTempo(); };
        return {};
    }

    // --- how the user switches ---
    // Asks for another preset and returns the one asked for; -1 when that did not work.
    int switchBy(const QString& how) {
        if (how == QLatin1String("click")) {
            f_->click(5);
            return 5;
        }
        if (how == QLatin1String("arrow walk")) {
            f_->rows().setFocus();
            f_->key(QEvent::KeyPress, Qt::Key_Down);
            f_->key(QEvent::KeyRelease, Qt::Key_Down);
            return 3;
        }
        // Save As under another number: the preset is stored there and then switched to.
        constexpr int slot = 13;
        QTest::mouseClick(bar()->saveAsButton(), Qt::LeftButton);
        QWidget* alert = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    return (alert = f_->window()->findChild<QWidget*>(
                                QStringLiteral("presetSaveAlert"))) != nullptr;
                },
                5000))
            return -1;
        auto* slotField = alert->findChild<DropdownSearch*>(QStringLiteral("slot"));
        auto* name = alert->findChild<QLineEdit*>(QStringLiteral("name"));
        if (!slotField || !name) return -1;
        QTest::mouseClick(slotField, Qt::LeftButton);
        QListWidget* list = slotField->popup()->list()->list();
        list->scrollToItem(list->item(slot));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(slot)).center());
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, QStringLiteral("Held Back"));
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("save")),
                          Qt::LeftButton);
        // The switch follows the store a moment later.
        if (!QTest::qWaitFor([&] { return switchesIn(hear()).contains(slot); }, 3000)) return -1;
        return slot;
    }

private slots:
    void initTestCase() {
        f_ = std::make_unique<Fixture>(settings_.path());
        QVERIFY(f_->reset());
        connect(editor(), &RvAlgorithmModelEdit::refreshed, this,
                [this] { editorShowedNotice_ = f_->presetDataNotices; });
    }
    void cleanup() { hold(0); }

    void editsOnTheOldPresetWaitForTheNewOne_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("control");
        for (const char* control : {"knob drag", "model list", "module switch", "chain drag",
                                    "chain add", "preset volume", "preset tempo"})
            QTest::addRow("click, %s", control) << "click" << control;
        QTest::newRow("arrow walk, knob drag") << "arrow walk"
                                               << "knob drag";
        // The list keeps the keys while its own switch waits; after Save As it does not.
        for (const char* control : {"knob drag", "typed value", "chain delete"})
            QTest::addRow("Save As, %s", control) << "Save As" << control;
    }
    void editsOnTheOldPresetWaitForTheNewOne() {
        QFETCH(QString, how);
        QFETCH(QString, control);
        const std::function<void()> act = gesture(control);
        QVERIFY(act);
        QVERIFY(f_->reset(2));
        QVERIFY(select(kAmp));
        heard_.clear();
        const int notices = f_->presetDataNotices;

        QVERIFY(hold(kHoldMs));
        const int target = switchBy(how);
        QVERIFY(target >= 0);
        const QStringList before = shownPreset();
        act();
        if (QTest::currentTestFailed()) return;
        // The view of the old preset took nothing, and the pedal has not answered yet.
        QCOMPARE(shownPreset(), before);
        QCOMPARE(f_->presetDataNotices, notices);
        QVERIFY2(shows(target, notices), "the new preset is not shown");
        QVERIFY(hold(0));
        hear();
        QCOMPARE(switchesIn(heard_), QList<int>{target});
        QCOMPARE(writesAfterTheSwitch(heard_), QStringList());
        // The pedal's preset is as stored, and the view shows it.
        QVERIFY(!readMemory(*f_->pedal).modified);
        QCOMPARE(shownModules(), pedalModules());

        // On the preset now shown the same edit goes out at once.
        QVERIFY(select(kAmp));
        act();
        QVERIFY(QTest::qWaitFor([&] { return !writesAfterTheSwitch(hear()).isEmpty(); }, 3000));
    }

    void aSwitchNeverAnsweredFreesTheViewWithTheList() {
        QVERIFY(f_->reset(2));
        QVERIFY(select(kAmp));
        heard_.clear();
        // The pedal switches but never says so.
        QVERIFY(f_->pedal->control({"drop", "0x10000001"}));
        f_->click(5);
        dragFirstKnob();
        QTest::qWait(200);
        hear();
        QCOMPARE(switchesIn(heard_), QList<int>{5});
        QCOMPARE(writesAfterTheSwitch(heard_), QStringList());

        // A click while the list waits is ignored, and frees the list and the view a second
        // later.
        f_->click(7);
        QTest::qWait(PresetListSwitching::kClickWaitMs + 150);
        QVERIFY(f_->column()->switching()->readyForChange());
        dragFirstKnob();
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList writes = writesAfterTheSwitch(hear());
                return !writes.isEmpty() && writes.first().startsWith("18 10000001 01000501");
            },
            3000));
        // The next switch is answered and shown.
        const int notices = f_->presetDataNotices;
        f_->click(7);
        QVERIFY(shows(7, notices));
    }
};

QTEST_MAIN(PendingSwitchTest)
#include "pending_switch_test.moc"
