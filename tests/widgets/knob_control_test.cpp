/*
 * Checks that a knob control built by getKnobWidget from a catalogue knob picks a slider, switch
 * or dropdown and shows the current preset's value for one slot. initTestCase loads the catalogue
 * from the source tree once and installs a preset of zeros as the shared current preset. Each knob
 * fetched through knob() appends whatever its onChanged action receives to sent_. Each test writes
 * a parameter with setParam, builds the control, drives it by wheel, click or refresh, and then
 * checks both the shown value and how many values were sent.
 */
#include "widget_test_support.h"

#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_dimensions.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/switch_button/switch_button.h"

#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace widget_test;

// The knobs of the catalogue that ships with the editor, shown from the current preset.
class KnobControlTest : public QObject {
    Q_OBJECT

    static constexpr int kDelay = 9;  // DLY
    static constexpr int kFxid = 1001;
    // setParam's index stays inside the params vector only while this slot is below
    // presetSlotCount().
    static constexpr int kSlot = 2;
    // Values handed to onChanged, in order. init empties it so each test counts from zero.
    QList<RvKnobValue> sent_;

    // The lookup may return null, which is why tests QVERIFY the result. onChanged is replaced on
    // every call, so the control sees the recording lambda that captures this.
    RvKnobModelPtr knob(int position) {
        RvKnobModelPtr k =
            RvModelManagerCenter::sharedInstance().getKnobWithIndex(kDelay, kFxid, position);
        // Record what the control hands to the knob's change action.
        if (k) k->onChanged = [this](const RvKnobValue& v) { sent_.append(v); };
        return k;
    }
    // Writes straight into the shared preset at kSlot * presetParamCount() + k.ID, so with P
    // parameters per slot and ID 3 the index is 2P+3. Nothing is sent; a control only picks the
    // value up when it is built or refreshed.
    static void setParam(const RvKnobModel& k, double value) {
        auto& params = RvModelPresetControl::sharedInstance().currentPreset->scene.params;
        params[std::size_t(kSlot * presetParamCount() + k.ID)] = value;
    }

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        const QString path = QStringLiteral(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
        RvModelManagerCenter::setDefaultCataloguePath(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every later knob lookup depends on this parse, so a failed read or parse stops the whole
        // run here.
        QVERIFY(RvModelManagerCenter::sharedInstance().loadCatalogueText(file.readAll()));
        auto preset = std::make_shared<RvModelPreset>();
        // Sized for every slot times every parameter, all zero, so any unset parameter reads as 0.
        preset->scene.params.assign(std::size_t(presetSlotCount() * presetParamCount()), 0.0);
        RvModelPresetControl::sharedInstance().currentPreset = preset;
    }
    void init() { sent_.clear(); }

    void sliderKnobShowsThePresetValueAndSendsChanges() {
        RvKnobModelPtr time = knob(0);
        QVERIFY(time);
        setParam(*time, 350);
        auto* control = getKnobWidget(time, kSlot, kFxid);
        auto window = showInWindow(control);
        QCOMPARE(control->kind(), RvKnobControl::Kind::Slider);
        // The value comes from the preset and is written with the knob's unit suffix.
        QCOMPARE(control->slider()->valueField()->text(), QStringLiteral("350ms"));

        // One notch down sends exactly one value.
        wheel(control->slider(), -120);
        QCOMPARE(sent_.size(), 1);
        // A range above 300 moves by a tenth of it per notch.
        QCOMPARE(std::get<double>(sent_[0]), 350.0 - 198.0);

        // The pedal's answer refreshes the row in place, sending nothing.
        setParam(*time, 152);
        // refresh reads the preset again for the given slot and fxid; it is not a user change, so
        // sent_ must not grow.
        control->refresh(kSlot, kFxid);
        QCOMPARE(control->slider()->valueField()->text(), QStringLiteral("152ms"));
        QCOMPARE(sent_.size(), 1);

        // A slot outside the chain shows -1, which the slider guards to its minimum.
        control->refresh(-1, kFxid);
        QCOMPARE(control->slider()->value(), time->min);
        QCOMPARE(sent_.size(), 1);
    }

    // Only a value whose whole part is 1 turns the switch on: 1.0 and 1.7 are on, 2.0 is off, and
    // 0.9 has whole part 0, so it is off.
    void switchKnobIsOnForAWholePartOfOne_data() {
        QTest::addColumn<double>("raw");
        QTest::addColumn<bool>("on");
        QTest::newRow("1.0") << 1.0 << true;
        QTest::newRow("1.7") << 1.7 << true;
        QTest::newRow("2.0") << 2.0 << false;
        QTest::newRow("0.9") << 0.9 << false;
    }
    void switchKnobIsOnForAWholePartOfOne() {
        QFETCH(double, raw);
        QFETCH(bool, on);
        RvKnobModelPtr sync = knob(4);
        QVERIFY(sync);
        setParam(*sync, raw);
        // This control is never put in a window, so the unique_ptr owns and deletes it.
        std::unique_ptr<RvKnobControl> control(getKnobWidget(sync, kSlot, kFxid));
        QCOMPARE(control->kind(), RvKnobControl::Kind::Switch);
        QCOMPARE(control->switchButton()->value(), on);
    }

    void switchKnobSendsYesOrNo() {
        RvKnobModelPtr sync = knob(4);
        setParam(*sync, 0);
        auto* control = getKnobWidget(sync, kSlot, kFxid);
        auto window = showInWindow(control);
        SwitchButton* button = control->switchButton();
        // The click point only lands on the toggle once the button has its hinted size.
        button->resize(button->sizeHint());
        // Starting from 0 the switch is off, so one click turns it on, and the value is sent as a
        // bool rather than a double.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(120, 12));
        QCOMPARE(sent_.size(), 1);
        QCOMPARE(std::get<bool>(sent_[0]), true);
    }

    void dropDownKnobListsTheValueTextsAndSendsTheEntryChosen() {
        RvKnobModelPtr routing = knob(5);
        QVERIFY(routing);
        // The raw value 1 is used as a list index, so the second entry is selected.
        setParam(*routing, 1);
        auto* control = getKnobWidget(routing, kSlot, kFxid);
        auto window = showInWindow(control);
        QCOMPARE(control->kind(), RvKnobControl::Kind::DropDown);
        DropdownSearch* field = control->dropdown();
        QCOMPARE(field->config().items, (QStringList{"Mono (L)", "Mono (R)", "Stereo"}));
        QCOMPARE(field->getSelectedItem(), std::optional<QString>(QStringLiteral("Mono (R)")));
        QCOMPARE(field->config().maxHeight, 140);

        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(field->isPopupOpen());
        QListWidget* list = field->popup()->list()->list();
        // Choosing the third entry sends its index, 2.0, as a double.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(sent_.size(), 1);
        QCOMPARE(std::get<double>(sent_[0]), 2.0);

        // A slot outside the chain (value -1) shows some text and sends nothing.
        control->refresh(-1, kFxid);
        // Only checks that some entry is still selected; the exact text for -1 is not pinned down.
        QVERIFY(field->getSelectedItem());
        QCOMPARE(sent_.size(), 1);
    }
};

QTEST_MAIN(KnobControlTest)
#include "knob_control_test.moc"
