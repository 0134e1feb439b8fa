// The model and knob editor in the main window of this process against the virtual pedal. The
// user's gestures are real mouse, wheel and key events on the editor's widgets; every result
// is read back from the pedal's memory.

#include "app/my_app.h"
#include "model_editor/editor_fixture.h"
#include "widgets/widget_test_support.h"

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_list.h"
#include "pages/main_window/algorithm_model_edit/delete_drop_area.h"
#include "pages/main_window/effect_chain/effect.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_drag_session.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/switch_button/switch_button.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace widget_test;

namespace {

constexpr int kAmp = 4;
constexpr int kIr = 6;
constexpr int kDelay = 9;

RvModelManagerCenter& catalogue() {
    return RvModelManagerCenter::sharedInstance();
}

// What the pedal stores: a 32-bit float.
bool sameAsPedal(double pedal, double shown) {
    // Compares the two values after narrowing both to float. For example, a shown 3.7 and the
    // pedal's stored 3.7f, read back as 3.7000000476..., compare equal.
    return float(pedal) == float(shown);
}

}  // namespace

// One fixture, and so one pedal and one window, is shared by all the test functions, which run in
// declaration order. Each test starts from the chain and models that the earlier tests left
// behind.
class ModelEditorPedalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

    RvAlgorithmModelEdit* editor() { return f_->editor(); }
    RvAlgorithmModelList* list() { return editor()->modelList(); }
    // Neither the controller nor the editor has anything queued, so the widgets already show the
    // final state of the last echo.
    bool settled() {
        RvAlgorithmController* a = EditorFixture::algorithm();
        return a && !a->isNotifyPending() && !editor()->isUpdatePending();
    }
    // Clicks the centre of the row's visual rectangle in the viewport, so the tap goes through the
    // list's real mouse handling.
    void tapRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(row)).center());
    }
    int rowOf(int fxid) {
        const auto& rows = list()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].fxid == fxid) return i;
        // -1 means the model is not among the shown rows, for example when a type filter hides it.
        return -1;
    }
    // The pedal's value of the knob at `position` of the slot equals what its control shows.
    bool pedalHolds(int slot, int position, double shown) {
        const auto params = f_->pedalParams(slot);
        // A position beyond the slot's parameters yields false instead of an out-of-range read.
        return position < int(params.size()) && sameAsPedal(params[std::size_t(position)], shown);
    }

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        // The one fixture that every test below shares.
        f_ = std::make_unique<EditorFixture>();
        QVERIFY2(f_->ready(), "the main layout did not come up against the pedal");
    }
    void cleanupTestCase() { f_.reset(); }

    void anotherModelAndItsKnobsReachThePedal() {
        const int position = EditorFixture::positionOfModule(kAmp);
        QVERIFY(position >= 0);
        QVERIFY(f_->select(position));
        const int slot = EditorFixture::slotAt(position);
        QCOMPARE(editor()->titleLabel()->text(), QStringLiteral("AMP"));
        // A freshly selected module shows every model of the catalogue, under the type "All".
        QCOMPARE(EditorFixture::algorithm()->classify, QStringLiteral("All"));
        QCOMPARE(list()->rows().size(), catalogue().getModels(kAmp, QStringLiteral("All")).size());
        // The highlighted row is the model that the pedal holds in this slot.
        QCOMPARE(list()->highlightedRow(), rowOf(f_->pedalFxid(slot)));

        // Another model: the row tapped is highlighted, the pedal takes the model with its
        // defaults and the panel shows them at once.
        const int target = f_->pedalFxid(slot) == 501 ? 503 : 501;
        // target is whichever of 501 and 503 the slot does not hold, so the tap always changes the
        // model.
        tapRow(rowOf(target));
        // The pedal takes the model asynchronously, so the check polls until it has changed.
        QTRY_COMPARE(f_->pedalFxid(slot), target);
        QTRY_VERIFY(settled());
        QCOMPARE(list()->highlightedRow(), rowOf(target));
        const RvAlgorithmModelPtr model = catalogue().getAlgorithm(kAmp, target);
        QCOMPARE(editor()->knobPanel()->knobControls().size(), model->knobs.size());
        for (const RvKnobModelPtr& k : model->knobs) {
            QTRY_VERIFY(pedalHolds(slot, k->position, k->savedValue));
            RvKnobControl* c = f_->knob(k->position);
            // Only slider controls are checked for their shown value; the other kinds are skipped.
            if (c->kind() == RvKnobControl::Kind::Slider)
                QCOMPARE(c->slider()->value(), k->savedValue);
        }

        // A drag on the first slider: the pedal holds exactly the value shown.
        RvKnobControl* control = f_->knob(0);
        QVERIFY(control && control->kind() == RvKnobControl::Kind::Slider);
        RvAlgorithmSlider* row = control->slider();
        // The cast gives access to xFor, which maps a value to an x position on the track.
        auto* track = static_cast<RealSliderBase*>(row->slider());
        const RvKnobModel& k0 = *control->knob();
        press(track, k0.min + 0.2 * (k0.max - k0.min));
        // The target lies at 63% of the range plus a fractional pixel, so the dragged value is
        // whatever the track makes of that pointer position.
        moveTo(track, QPointF(track->xFor(k0.min + 0.63 * (k0.max - k0.min)) + 0.37,
                              track->height() / 2.0));
        release(track);
        const double dragged = row->value();
        // Without a real change, the pedal check below would pass on the default value alone.
        QVERIFY(dragged != k0.savedValue);
        QCOMPARE(row->valueField()->text(), row->displayText(dragged));
        QTRY_VERIFY(pedalHolds(slot, 0, dragged));
        QTRY_VERIFY(settled());
        // The echo comes back as the pedal's 32-bit value: the same number, the same text.
        QCOMPARE(float(row->value()), float(dragged));
        QCOMPARE(row->valueField()->text(), row->displayText(dragged));

        // A wheel notch.
        QVERIFY(wheel(row, 120));
        const double wheeled = row->value();
        QVERIFY(wheeled != dragged);
        QTRY_VERIFY(pedalHolds(slot, 0, wheeled));

        // A typed value.
        typeAndLeave(row->valueField(), QStringLiteral("3.7"));
        // The typed text is taken exactly as written. The pedal then holds its float form, which
        // the float comparison below accepts.
        QCOMPARE(row->value(), 3.7);
        QTRY_VERIFY(pedalHolds(slot, 0, 3.7));
        QTRY_VERIFY(settled());
        QCOMPARE(float(row->value()), 3.7f);
        // Beyond the range: the end of the range is sent.
        typeAndLeave(row->valueField(), QStringLiteral("37"));
        // 37 lies above the knob's range, so it is clamped to k0.max.
        QCOMPARE(row->value(), k0.max);
        QTRY_VERIFY(pedalHolds(slot, 0, k0.max));
        // Unreadable text keeps the value and sends nothing.
        typeAndLeave(row->valueField(), QStringLiteral("--"));
        QCOMPARE(row->value(), k0.max);
        // An absence cannot be polled for, so the test waits a fixed time and then checks that the
        // pedal still holds the maximum.
        QTest::qWait(100);
        QVERIFY(pedalHolds(slot, 0, k0.max));
    }

    void syncSwitchReRangesItsPartnerToNotesAndBack() {
        const int position = EditorFixture::positionOfModule(kDelay);
        QVERIFY(position >= 0);
        QVERIFY(f_->select(position));
        const int slot = EditorFixture::slotAt(position);
        // The steps below need this model, whose sync switch is at place 4 and whose time slider
        // is at place 0. The test taps the row only when the slot holds another model.
        if (f_->pedalFxid(slot) != 1001) {
            tapRow(rowOf(1001));
            QTRY_COMPARE(f_->pedalFxid(slot), 1001);
            QTRY_VERIFY(settled());
        }
        RvKnobControl* sync = f_->knob(4);
        RvKnobControl* time = f_->knob(0);
        QVERIFY(sync && sync->kind() == RvKnobControl::Kind::Switch);
        QVERIFY(time && time->kind() == RvKnobControl::Kind::Slider);
        // Kept so the test can check that switching sync off restores the partner's range and
        // conversion.
        const RvAlgorithmSlider::Config saved = time->slider()->config();
        // A plain maximum above 10 makes the switch to the 0 to 10 note range a visible change.
        QVERIFY(saved.max > 10);

        SwitchButton* button = sync->switchButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY(pedalHolds(slot, 4, 1));
        QTRY_VERIFY(settled());
        // The partner now runs over the eleven note divisions, at "1/4".
        QTRY_COMPARE(time->slider()->config().max, 10.0);
        QCOMPARE(time->slider()->config().min, 0.0);
        QCOMPARE(time->slider()->value(), 4.0);
        QCOMPARE(time->slider()->valueField()->text(), QStringLiteral("1/4"));
        QVERIFY(pedalHolds(slot, 0, 4));
        QVERIFY(sync->switchButton()->value());

        // A note value from the partner reaches the pedal as shown.
        QVERIFY(wheel(time->slider(), 120));
        // One notch moves the note index from 4 to 5.
        QCOMPARE(time->slider()->value(), 5.0);
        QTRY_VERIFY(pedalHolds(slot, 0, 5));

        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY(pedalHolds(slot, 4, 0));
        QTRY_VERIFY(settled());
        QTRY_COMPARE(time->slider()->config().max, saved.max);
        QCOMPARE(time->slider()->config().conversionCode, saved.conversionCode);
        // With sync off, the partner goes back to its saved value, and the pedal holds that value
        // too.
        QCOMPARE(time->slider()->value(), time->knob()->savedValue);
        QVERIFY(pedalHolds(slot, 0, time->knob()->savedValue));
    }

    void pedalEchoesUpdateInPlaceAndLeaveTheDraggedKnobAlone() {
        const int position = EditorFixture::positionOfModule(kAmp);
        QVERIFY(f_->select(position));
        const int slot = EditorFixture::slotAt(position);
        // The panel's control generation stays the same when echoes update the existing controls
        // instead of rebuilding them.
        const int generation = editor()->knobPanel()->controlGeneration();
        RvKnobControl* first = f_->knob(0);
        RvKnobControl* second = f_->knob(1);
        QVERIFY(first && first->kind() == RvKnobControl::Kind::Slider);
        QVERIFY(second && second->kind() == RvKnobControl::Kind::Slider);

        // Knobs turned on the pedal: shown in the same controls.
        QVERIFY(f_->pedal().control({"knobs", std::to_string(slot), "1", "3.3"}));
        QTRY_COMPARE(float(second->slider()->value()), 3.3f);
        // The same control pointer must come back, not a rebuilt one.
        QCOMPARE(f_->knob(1), second);
        QCOMPARE(editor()->knobPanel()->controlGeneration(), generation);

        // While the user holds the first slider, an echo for it leaves it where the user has
        // it; the other knob of the same push is shown.
        auto* track = static_cast<RealSliderBase*>(first->slider()->slider());
        const RvKnobModel& k = *first->knob();
        press(track, k.min + 0.4 * (k.max - k.min));
        const double held = first->slider()->value();
        QVERIFY(first->slider()->isDragging());
        // One push carries two knobs: 9.1 for the first one, which the user holds, and 1.2 for the
        // second.
        QVERIFY(f_->pedal().control(
            {"knobs", std::to_string(slot), "0", "9.1", std::to_string(slot), "1", "1.2"}));
        // The test waits on the second knob, whose change is shown. The first knob must then still
        // be at the held value.
        QTRY_COMPARE(float(second->slider()->value()), 1.2f);
        QVERIFY(settled());
        QCOMPARE(first->slider()->value(), held);
        QCOMPARE(first->slider()->valueField()->text(), first->slider()->displayText(held));
        // The release sends the user's own value, so the pedal ends with the released value
        // instead of 9.1.
        moveTo(track, QPointF(track->xFor(k.min + 0.5 * (k.max - k.min)), track->height() / 2.0));
        release(track);
        const double released = first->slider()->value();
        QTRY_VERIFY(pedalHolds(slot, 0, released));
        QCOMPARE(f_->knob(0), first);
        QCOMPARE(editor()->knobPanel()->controlGeneration(), generation);
    }

    void typeFilterListsOnlyItsModelsAndANewSelectionResetsIt() {
        const int position = EditorFixture::positionOfModule(kAmp);
        QVERIFY(f_->select(position));
        const int slot = EditorFixture::slotAt(position);
        const int shownFxid = f_->pedalFxid(slot);
        const QString shownType = catalogue().getAlgorithm(kAmp, shownFxid)->type;
        const QStringList types = catalogue().getAllClassifyName(kAmp);
        // The dropdown's items equal the catalogue's types, so a type's index in types is also its
        // tile index below.
        QCOMPARE(editor()->classifyDropdown()->config().items, types);
        const int knobs = int(editor()->knobPanel()->knobControls().size());

        // Tries each type except the first one.
        for (const QString& type : types.mid(1)) {
            DropdownSearch* field = editor()->classifyDropdown();
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            QTRY_VERIFY(field->isPopupOpen());
            QListWidget* tiles = field->popup()->list()->list();
            const int at = int(types.indexOf(type));
            QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {},
                              tiles->visualItemRect(tiles->item(at)).center());
            QTRY_COMPARE(EditorFixture::algorithm()->classify, type);
            QTRY_VERIFY(settled());
            const auto expected = catalogue().getModels(kAmp, type);
            QCOMPARE(list()->rows().size(), expected.size());
            for (const auto& row : list()->rows())
                QCOMPARE(catalogue().getAlgorithm(kAmp, row.fxid)->type, type);
            // A row is highlighted only when the filter's type is the type of the model shown.
            QCOMPARE(list()->highlightedRow() >= 0, type == shownType);
            // The panel keeps showing the module's model.
            QCOMPARE(int(editor()->knobPanel()->knobControls().size()), knobs);
        }
        // An open type list closes when the chain tells of a change.
        DropdownSearch* field = editor()->classifyDropdown();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTRY_VERIFY(field->isPopupOpen());
        // Setting the chain to the position it already has still counts as a change and closes the
        // popup.
        EditorFixture::chain()->setCurrentIndex(position);
        QTRY_VERIFY(!field->isPopupOpen());
        // Selecting a module again shows every model with its own highlighted.
        QVERIFY(f_->select(EditorFixture::positionOfModule(kDelay)));
        QVERIFY(f_->select(position));
        QCOMPARE(EditorFixture::algorithm()->classify, QStringLiteral("All"));
        QCOMPARE(list()->rows().size(), catalogue().getModels(kAmp, QStringLiteral("All")).size());
        QCOMPARE(list()->highlightedRow(), rowOf(shownFxid));
    }

    void descriptionFollowsTheLanguage() {
        QVERIFY(f_->select(EditorFixture::positionOfModule(kAmp)));
        // The model is looked up from the controller's fxid, so the expected texts match what the
        // panel shows.
        const auto model = catalogue().getAlgorithm(kAmp, EditorFixture::algorithm()->modelFxid);
        QLabel* description = editor()->knobPanel()->descriptionLabel();
        QCOMPARE(description->text(), model->descriptionEN);
        RvTranslator::instance().setLocale(QStringLiteral("zh_CN"));
        // The label follows the new locale only after the change has been delivered, so the check
        // polls.
        QTRY_COMPARE(description->text(), model->descriptionCN);
        RvTranslator::instance().setLocale(QStringLiteral("en_US"));
        QTRY_COMPARE(description->text(), model->descriptionEN);
    }

    void irModuleOffersImportAndFollowsRenamedUserIrs() {
        int opened = 0;
        // The opener is replaced with a counter, so clicking the button opens no dialog.
        RvAlgorithmModelEdit::irManagerOpener() = [&opened] { ++opened; };
        EffectController* chain = EditorFixture::chain();
        // Adds an IR module when the chain has none, then waits until the preset shows it.
        if (EditorFixture::positionOfModule(kIr) < 0) {
            QVERIFY(chain->addEffect(EffectController::newEffect(kIr)));
            QTRY_VERIFY(EditorFixture::positionOfModule(kIr) >= 0);
        }
        QVERIFY(f_->select(EditorFixture::positionOfModule(kIr)));
        QCOMPARE(editor()->titleLabel()->text(), QStringLiteral("IR"));
        QPushButton* importIr = editor()->knobPanel()->importIrButton();
        QVERIFY(importIr->isVisible());
        QCOMPARE(importIr->text(), QStringLiteral("Import IR"));
        QCOMPARE(importIr->size(), QSize(160, 32));
        // First in the panel, above the knobs, once the panel is laid out.
        const auto aboveTheKnobs = [&] {
            for (RvKnobControl* c : editor()->knobPanel()->knobControls())
                if (importIr->mapTo(editor(), QPoint(0, 0)).y() >=
                    c->mapTo(editor(), QPoint(0, 0)).y())
                    return false;
            return true;
        };
        QTRY_VERIFY(aboveTheKnobs());
        QTest::mouseClick(importIr, Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The IR module's list holds 20 rows.
        QCOMPARE(list()->rows().size(), 20);

        // A user IR renamed on the pedal shows its new name in the list.
        QVERIFY(
            RvModelPresetControl::sharedInstance().renameUserIr(2, QStringLiteral("Room Mic 2")));
        QTRY_COMPARE(list()->rows()[2].name, QStringLiteral("Room Mic 2"));
        // Other modules have no import button.
        QVERIFY(f_->select(EditorFixture::positionOfModule(kAmp)));
        // The import button is hidden for every module other than IR.
        QVERIFY(!editor()->knobPanel()->importIrButton()->isVisible());
    }

    void droppingAChainModuleOnDeleteRemovesItOnThePedal() {
        RvDeleteDropArea* area = editor()->deleteArea();
        QVERIFY(!area->isVisible());
        const auto before = f_->pedalSequence();

        // A module dragged and released over no target: nothing is removed.
        QVERIFY(dragModuleTo(kAmp, [] {
            // A point over the top bar, where there is no drop target.
            return QPoint(700, 30); /* over the top bar */
        }));
        QTRY_VERIFY(!area->isVisible());
        // Nothing should be removed, so the test waits a fixed time before comparing the
        // sequences.
        QTest::qWait(200);
        QCOMPARE(f_->pedalSequence(), before);

        // Dragged over the editor: the Delete area covers it; released there, the module goes.
        const int slot = EditorFixture::slotAt(EditorFixture::positionOfModule(kDelay));
        // The delay module's slot has to be in the chain before the drop for the removal check to
        // mean anything.
        QVERIFY(std::find(before.begin(), before.end(), slot) != before.end());
        bool shownDuringDrag = false;
        QVERIFY(dragModuleTo(kDelay, [this, area, &shownDuringDrag] {
            // aim is called while the button is still held, so this records whether the Delete
            // area covers the editor during the drag.
            shownDuringDrag = area->isVisible() && area->geometry() == editor()->rect();
            return editor()->mapTo(&f_->app().window(), editor()->rect().center());
        }));
        QVERIFY(shownDuringDrag);
        QTRY_COMPARE(f_->pedalSequence().size(), before.size() - 1);
        const auto after = f_->pedalSequence();
        QVERIFY(std::find(after.begin(), after.end(), slot) == after.end());
        QTRY_VERIFY(!area->isVisible());
    }

private:
    // Drags the chain's first module of `module` with the mouse and releases it where `aim`
    // says (window coordinates), asked again after the views have settled.
    bool dragModuleTo(int module, const std::function<QPoint()>& aim) {
        QWidget* window = &f_->app().window();
        auto* chainView = window->findChild<RvEffectChainWidget*>();
        if (!chainView) return false;
        EffectItem* item = nullptr;
        for (EffectItem* i : chainView->items())
            if (moduleCategoryNumber(i->effect().name) == module) item = i;
        if (!item) return false;
        // The press at the picture's centre and a 15 px move are what start a drag session. If
        // none starts, the helper returns false.
        const QPoint grab = item->pictureRect().center();
        QTest::mousePress(item, Qt::LeftButton, {}, grab);
        QTest::mouseMove(item, grab + QPoint(15, 0));
        if (!EffectDragSession::active()) return false;
        QPoint pointer = item->mapTo(window, grab + QPoint(15, 0));
        // Three rounds of four steps each move toward aim, which is asked again after each 100 ms
        // pause, so the target follows views that rearrange during the drag.
        for (int round = 0; round < 3; ++round) {
            const QPoint to = aim();
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(window, pointer + (to - pointer) * step / 4);
            pointer = to;
            QTest::qWait(100);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, pointer);
        // True only when the release ended the drag session.
        return !EffectDragSession::active();
    }
};

QTEST_MAIN(ModelEditorPedalTest)
#include "model_editor_pedal_test.moc"
