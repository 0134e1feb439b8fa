// The Preset Settings window's body in-process, with the messages it sends recorded instead of
// reaching a pedal: a new record updates the pages in place and sends nothing, the tab and the
// CTRL entry chosen survive it, open lists of an expression tab close, the pages fill in once
// the catalogue has been read, and a choice sends the entry the user picked.

#include "pages/main_window/preset_settings/preset_settings_body.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/record_sender.h"
#include "model/records/rv_model_preset.h"
#include "multi_window/rv_global_setting_window.h"
#include "pages/main_window/preset_settings/ctrl_settings_content.h"
#include "pages/main_window/preset_settings/exp_content.h"
#include "pages/main_window/preset_settings/knob_content.h"
#include "pages/main_window/preset_settings/target_column.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_slider.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
// Slots per preset: each slot list is sized to it, and the CTRL target list holds five rows of N,
// so 5 * N = 60 entries.
constexpr int N = 12;

// A preset in the form the main window sends: FREQ, DLY, DLY at slots 0, 3, 5.
Json presetText(int knobTarget, int expMin = 0) {
    RvModelPreset preset;
    // A -1 marks an empty chain position, and the loop below fills only positions 0 to 2.
    preset.slot.effectSlotSequence.assign(N, -1);
    preset.slot.effectSlotModule.assign(N, 0);
    preset.slot.effectSlotAlgro.assign(N, 0);
    preset.slot.effectSlotState.assign(N, 1);
    const std::vector<std::tuple<int, int, int>> chain = {{0, 1, 201}, {3, 9, 1001}, {5, 9, 1002}};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // Each tuple puts slot s at chain position i. The sequence is indexed by position, module
        // and algorithm by slot: tuple 1 writes sequence[1] = 3, module[3] = 9, algro[3] = 1001.
        const auto [s, module, fxid] = chain[i];
        preset.slot.effectSlotSequence[i] = s;
        preset.slot.effectSlotModule[s] = module;
        preset.slot.effectSlotAlgro[s] = fxid;
    }
    // Only knob 1 has a target. With slot 3 the module entries None, FREQ, DLY, DLY, BPM, Preset
    // Vol select index 2 (the first DLY), and with slot 5 they select index 3.
    preset.qKnob.quickAccessKnobTargetObject = {knobTarget, -1, -1};
    preset.qKnob.quickAccessKnobTargetAlgorParam = {0, -1, -1};
    preset.fs.stompFSClick.assign(7, 0);
    preset.fs.stompFSHold.assign(7, 0);
    preset.fs.stompFSABClick.assign(3, 0);
    preset.exp.expABMode = 0;
    // Every expression entry but entry 0 has no target; entry 0 points at slot 5, parameter 1,
    // with its minimum set from expMin and maximum 100.
    preset.exp.expTargetAlgorObjectList.assign(9, -1);
    preset.exp.expTargetAlgorEffectNum.assign(9, -1);
    preset.exp.expTargetAlgorMin.assign(9, 0);
    preset.exp.expTargetAlgorMax.assign(9, 100);
    preset.exp.expTargetAlgorMin[0] = expMin;
    preset.exp.expTargetAlgorObjectList[0] = 5;
    preset.exp.expTargetAlgorEffectNum[0] = 1;
    preset.ctrl.ctrlLED.assign(5, 0);
    preset.ctrl.ctrlTargetSlot.assign(5 * N, 0);
    // Built from a std::string, the Json holds the preset's JSON text as one string value instead
    // of parsing it.
    return Json(preset.toJson().toStdString());
}

// Yields the value only when the key exists and holds a 64-bit integer; a missing key or any other
// variant alternative gives nullopt, which fails the QCOMPARE against an int.
std::optional<std::int64_t> intParam(const RecordMessage& m, const char* key) {
    const RvMapDataEle* e = m.params.find(QLatin1String(key));
    if (!e) return std::nullopt;
    if (const auto* v = std::get_if<std::int64_t>(&e->value)) return *v;
    return std::nullopt;
}

}  // namespace

// One window, built in initTestCase, serves every test. Slots run in declaration order, so the
// chosen tab, the chosen CTRL entry and sent_ carry over from one test to the next.
class PresetSettingsBodyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RvGlobalSettingWindow> window_;
    // Looked up with findChild once the window is shown; the window owns it.
    PresetSettingsbody* body_ = nullptr;
    // Every message the body hands to the record sender, in order; tests clear it or compare its
    // size before and after an action.
    std::vector<RecordMessage> sent_;

    // Gives the window a new record and emits dataChanged, as the main window does on each change.
    void refresh(int knobTarget, int expMin = 0) {
        QVERIFY(window_->takeRecord(presetText(knobTarget, expMin)));
        emit window_->dataChanged();
    }
    // Clicks the centre of the row inside the list's viewport; the popup must already be open, or
    // the row has no visible rectangle.
    static void clickTile(DropdownSearch* field, int row) {
        QListWidget* list = field->popup()->list()->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

private slots:
    void initTestCase() {
        // A factor of 0 lets popups and tab switches finish without waiting for animations.
        AnimationScale::setFactor(0);
        // English, so entries compare against texts such as "None" and "Preset Vol".
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        // The sender stores each message and reports success, so nothing reaches a pedal.
        setRecordSender([this](const RecordMessage& m) {
            sent_.push_back(m);
            return true;
        });
        window_ = std::make_unique<RvGlobalSettingWindow>(WindowKey::patchSettings,
                                                          QStringLiteral("Preset Settings"));
        // The first record is taken before initState, with knob 1 on slot 3.
        QVERIFY(window_->takeRecord(presetText(3)));
        window_->initState();
        window_->resize(740, 540);
        window_->show();
        // Clicks go to the shown widgets only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        body_ = window_->findChild<PresetSettingsbody*>();
        QVERIFY(body_);
    }
    void cleanupTestCase() {
        // The window goes first; the empty sender then leaves no callback holding this test
        // object.
        window_.reset();
        setRecordSender({});
    }

    // The first test: the window's catalogue is still being read when the body is made.
    void pagesFillInOnceTheCatalogueIsRead() {
        TargetColumn* knob = body_->knobPage()->column(0);
        // The hidden state can only be checked while the catalogue is unread; if it is already
        // parsed, the content may show at once.
        if (!RvModelManagerCenter::sharedInstance().isParsed())
            QVERIFY(knob->content()->isHidden());
        QVERIFY(QTest::qWaitFor([&] { return !knob->content()->isHidden(); }));
        // Chain modules come in chain order, then tempo and volume.
        QCOMPARE(knob->moduleField()->config().items,
                 (QStringList{"None", "FREQ", "DLY", "DLY", "BPM", "Preset Vol"}));
        QCOMPARE(knob->moduleField()->selectedIndex(), 2);
        QVERIFY(sent_.empty());
    }

    void aNewRecordUpdatesInPlaceAndSendsNothing() {
        QTabBar* tabs = body_->tabBar();
        // CTRL tab, entry 4, then the Knob tab (4): both choices must survive the refresh below.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTest::mouseClick(body_->ctrlPage()->entryButton(4), Qt::LeftButton);
        QCOMPARE(body_->ctrlPage()->selectedCtrl(), 4);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        QCOMPARE(tabs->currentIndex(), 4);
        DropdownSearch* module = body_->knobPage()->column(0)->moduleField();

        // Counts the body's updates from here on.
        const int before = body_->updateCount();
        refresh(5);
        refresh(5);  // two of one turn make one update
        QVERIFY(QTest::qWaitFor([&] { return body_->updateCount() > before; }));
        // A late second update would show within this pause.
        QTest::qWait(20);
        QCOMPARE(body_->updateCount(), before + 1);
        QCOMPARE(tabs->currentIndex(), 4);
        QCOMPARE(body_->ctrlPage()->selectedCtrl(), 4);
        // The same widget pointer shows the page was updated in place, not rebuilt.
        QCOMPARE(body_->knobPage()->column(0)->moduleField(), module);
        // Index 3 is the second DLY, at slot 5 in the new record.
        QCOMPARE(module->selectedIndex(), 3);
        QVERIFY(sent_.empty());
    }

    void aChoiceSendsThePickedEntryAndShowsOnlyTheAnswer() {
        QTest::mouseClick(body_->tabBar(), Qt::LeftButton, {},
                          body_->tabBar()->tabRect(4).center());
        DropdownSearch* module = body_->knobPage()->column(0)->moduleField();
        // Earlier tests sent nothing, but clearing makes this test count only its own message.
        sent_.clear();
        QTest::mouseClick(module, Qt::LeftButton);
        QVERIFY(module->isPopupOpen());
        clickTile(module, 2);  // the first DLY, while the second is assigned
        QCOMPARE(sent_.size(), 1u);
        // Knob 1 is index 0, and the value is the chosen DLY's slot id (3), not its row (2).
        QCOMPARE(sent_[0].address, 0x10000001u);
        QCOMPARE(intParam(sent_[0], "type"), 0x01020001);
        QCOMPARE(intParam(sent_[0], "index"), 0);
        QCOMPARE(intParam(sent_[0], "value"), 3);
        // The record comes back unchanged (the pedal refused, say): the field shows the record.
        refresh(5);
        QVERIFY(QTest::qWaitFor([&] { return module->selectedIndex() == 3; }));
    }

    void openListsOfAnExpressionTabCloseOnANewRecord() {
        // Exp - 1A: its column 0 is entry 0, which targets slot 5, so the parameter field shows.
        QTest::mouseClick(body_->tabBar(), Qt::LeftButton, {},
                          body_->tabBar()->tabRect(1).center());
        DropdownSearch* para = body_->expPage(0)->column(0)->paraField();
        QVERIFY(para->isVisible());
        // The previous test left one message in sent_, so the count is compared, not emptiness.
        const std::size_t sent = sent_.size();
        QTest::mouseClick(para, Qt::LeftButton);
        QVERIFY(para->isPopupOpen());
        refresh(5);
        QVERIFY(QTest::qWaitFor([&] { return !para->isPopupOpen(); }));
        QCOMPARE(sent_.size(), sent);
    }

    // A range field entered but not typed in shows each new record's value and sends nothing
    // when left; a typed value is sent.
    void anExpressionRangeFieldLeftUntypedSendsNothing() {
        QTest::mouseClick(body_->tabBar(), Qt::LeftButton, {},
                          body_->tabBar()->tabRect(1).center());
        // Minimum of entry 0, whose range comes from slot 5's parameter 1.
        RvSlider* min = body_->expPage(0)->column(0)->minSlider();
        QVERIFY(min && min->isVisible());
        FilteredLineEdit* field = min->valueField();
        sent_.clear();
        // Focus alone, with nothing typed.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        refresh(5, 30);
        // While the field is focused but untyped, it follows the record's 30.
        QVERIFY(QTest::qWaitFor([&] { return min->value() == 30; }));
        QCOMPARE(field->text(), min->displayText(30));
        // Return leaves the field; with nothing typed, nothing is sent and the text stays at 30.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!field->hasFocus());
        QVERIFY(sent_.empty());
        QCOMPARE(field->text(), min->displayText(30));

        QTest::mouseClick(field, Qt::LeftButton);
        // Ctrl+A selects the whole text, so the keys typed next replace it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "45");
        refresh(5, 20);  // a record while the user types leaves the typed text
        // The slider's config follows the record's 20 while the typed text stays.
        QVERIFY(QTest::qWaitFor([&] { return min->config().value == 20; }));
        QCOMPARE(field->text(), QStringLiteral("45"));
        QTest::keyClick(field, Qt::Key_Return);
        // Return sends exactly one message, and the slider takes 45.
        QCOMPARE(sent_.size(), 1u);
        QCOMPARE(min->value(), 45.0);
    }
};

// Creates the application object the widgets need and runs the private slots in order.
QTEST_MAIN(PresetSettingsBodyTest)
#include "preset_settings_body_test.moc"
