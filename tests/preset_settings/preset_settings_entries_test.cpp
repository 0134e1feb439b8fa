// What the tabs of the Preset Settings window show for a preset record, with the real
// catalogue file: module and parameter entries, expression ranges, footswitch dots and the
// CTRL cards, including records that another process could send malformed.

#include "pages/main_window/preset_settings/preset_settings_entries.h"
#include "common/l10n/rv_translator.h"
#include "common/style/rv_functions.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace preset_settings;

namespace {

constexpr int N = 12;
constexpr int DLY = 9, DRV = 3, FXLOOP = 11;

const RvModelManagerCenter& catalogue() {
    static RvModelManagerCenter* center = [] {
        auto* c = new RvModelManagerCenter;
        QFile file(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(c->loadCatalogueText(file.readAll()));
        return c;
    }();
    return *center;
}

// A chain of modules by chain position: (module, algorithm) per position, slot ids given in
// `ids` (the slot at each position), every other position empty.
RvModelPresetSlot chain(const std::vector<std::pair<int, int>>& modules,
                        std::vector<int> ids = {}) {
    RvModelPresetSlot slot;
    slot.effectSlotSequence.assign(N, -1);
    slot.effectSlotModule.assign(N, 0);
    slot.effectSlotAlgro.assign(N, 0);
    slot.effectSlotState.assign(N, 1);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const int s = ids.empty() ? int(i) : ids[i];
        slot.effectSlotSequence[i] = s;
        slot.effectSlotModule[s] = modules[i].first;
        slot.effectSlotAlgro[s] = modules[i].second;
    }
    return slot;
}

RvModelPresetQKnob knobs(std::vector<int> targets, std::vector<int> params) {
    RvModelPresetQKnob k;
    k.quickAccessKnobTargetObject = std::move(targets);
    k.quickAccessKnobTargetAlgorParam = std::move(params);
    return k;
}

RvModelPresetExp expWith(int entry, int target, int param, double min, double max) {
    RvModelPresetExp e;
    e.expTargetAlgorObjectList.assign(9, -1);
    e.expTargetAlgorEffectNum.assign(9, -1);
    e.expTargetAlgorMin.assign(9, 0);
    e.expTargetAlgorMax.assign(9, 100);
    e.expTargetAlgorObjectList[entry] = target;
    e.expTargetAlgorEffectNum[entry] = param;
    e.expTargetAlgorMin[entry] = min;
    e.expTargetAlgorMax[entry] = max;
    return e;
}

class PresetSettingsEntries : public ::testing::Test {
protected:
    void SetUp() override { RvTranslator::instance().setLocale(RvLocalizations::englishLocale); }
};

}  // namespace

TEST_F(PresetSettingsEntries, KnobTargetsOfTheChainTempoAndVolume) {
    const RvModelPresetSlot slot = chain({{DRV, 401}, {DLY, 1001}, {DLY, 1002}});
    const QStringList modules = {"None", "DRV", "DLY", "DLY", "BPM", "Preset Vol"};
    struct Row {
        int target, param;
        int moduleIndex;
        QString effect;
        QStringList paras;
        int paraIndex;
    };
    const QString secondDly = catalogue().getAlgorithm(DLY, 1002)->name;
    for (const Row& r : std::vector<Row>{
             {12, 3, 4, "None", {"None"}, 0},   // the preset tempo
             {13, -1, 5, "None", {"None"}, 0},  // the preset volume
             {2, 1, 3, secondDly, {}, 1},       // the second of two DLY modules
             {-1, -1, 0, "None", {"None"}, 0},
             {7, 0, 0, "None", {"None"}, 0},     // a slot no chain position holds
             {1, 40, 2, "Crystal Echo", {}, 0},  // a parameter past the model's knobs
         }) {
        const KnobColumn c =
            knobColumn(knobs({r.target, -1, -1}, {r.param, -1, -1}), slot, N, 0, catalogue());
        SCOPED_TRACE(r.target);
        EXPECT_EQ(c.modules.texts, modules);
        EXPECT_EQ(c.modules.values, (QList<int>{-1, 0, 1, 2, 12, 13}));
        EXPECT_EQ(c.moduleIndex, r.moduleIndex);
        EXPECT_EQ(c.effectName, r.effect);
        if (!r.paras.isEmpty()) {
            EXPECT_EQ(c.paras, r.paras);
        }
        EXPECT_EQ(c.paraIndex, r.paraIndex);
    }
    // A record with short lists shows "None" rather than reading past them.
    const KnobColumn shortRecord = knobColumn(knobs({}, {}), slot, N, 2, catalogue());
    EXPECT_EQ(shortRecord.moduleIndex, 0);
}

TEST_F(PresetSettingsEntries, ExpressionColumnsAndTheirRanges) {
    // A hole at chain position 1 and a module the catalogue lacks at position 3: the entries
    // skip both, and the target is still found by its slot.
    RvModelPresetSlot slot = chain({{DRV, 401}, {DLY, 1001}});
    slot.effectSlotSequence = {0, -1, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1};
    slot.effectSlotModule[5] = DLY;
    slot.effectSlotAlgro[5] = 1001;
    slot.effectSlotModule[6] = 99;
    struct Row {
        const char* what;
        int target, param;
        double min, max;
        int moduleIndex;
        bool range;
        double rangeMin, rangeMax, shownMin, shownMax;
    };
    for (const Row& r : std::vector<Row>{
             {"inside the knob's range", 5, 1, 10, 90, 2, true, 0, 100, 10, 90},
             {"a maximum above the range", 5, 1, 10, 150, 2, true, 0, 100, 10, 100},
             {"a minimum below the range", 5, 1, -5, 80, 2, true, 0, 100, 0, 80},
             {"a maximum below the range", 5, 1, 0, -5, 2, true, 0, 100, 0, 100},
             {"the first knob's range", 5, 0, 20, 2000, 2, true, 20, 2000, 20, 2000},
             {"no target", -1, -1, 0, 100, 0, false, 0, 100, 0, 100},
             {"the tempo target is no chain module", 12, 0, 0, 100, 0, false, 0, 100, 0, 100},
             {"a slot no chain position holds", 1, 0, 0, 100, 0, false, 20, 2000, 20, 100},
             {"a module the catalogue lacks", 6, 0, 0, 100, 0, true, 0, 100, 0, 100},
         }) {
        SCOPED_TRACE(r.what);
        // "Exp - 1B", target column 3: entry 5.
        const ExpColumn c =
            expColumn(expWith(5, r.target, r.param, r.min, r.max), slot, N, 1, 2, catalogue());
        EXPECT_EQ(c.entry, 5);
        EXPECT_EQ(c.modules.texts, (QStringList{"None", "DRV", "DLY"}));
        EXPECT_EQ(c.moduleIndex, r.moduleIndex);
        EXPECT_EQ(c.hasRange, r.range);
        EXPECT_EQ(c.min, r.rangeMin);
        EXPECT_EQ(c.max, r.rangeMax);
        EXPECT_EQ(c.shownMin, r.shownMin);
        EXPECT_EQ(c.shownMax, r.shownMax);
    }
    const ExpColumn none = expColumn(expWith(5, -1, -1, 0, 100), slot, N, 1, 2, catalogue());
    EXPECT_EQ(none.effectName, "None");
    EXPECT_EQ(none.paras, QStringList{"None"});
    EXPECT_EQ(none.paraIndex, 0);
    const ExpColumn dly = expColumn(expWith(5, 5, 1, 0, 100), slot, N, 1, 2, catalogue());
    EXPECT_EQ(dly.conversionCode, catalogue().getKnobWithIndex(DLY, 1001, 1)->codeing);
    // Another pedal's column reads another entry.
    EXPECT_EQ(expColumn(expWith(5, 5, 1, 0, 100), slot, N, 1, 1, catalogue()).target, -1);
}

TEST_F(PresetSettingsEntries, FootswitchDots) {
    EXPECT_EQ(ledColourFor("TapTempo"), QColor(0xFFFFC44Cu));
    EXPECT_EQ(ledColourFor("None"), QColor(0xFF2B2C2Eu));
    EXPECT_EQ(ledColourFor("Exp 1 A/B"), QColor(0xFF79FF4Cu));
    // Offered by the pedal but not by the tab, and a number without a name: no colour.
    EXPECT_EQ(getFsFuncNameWithValue(11), "Preset+");
    EXPECT_FALSE(ledColourFor(getFsFuncNameWithValue(11)));
    EXPECT_EQ(getFsFuncNameWithValue(9), "error");
    EXPECT_FALSE(ledColourFor("error"));
    // Every offered name maps to a function number of the pedal.
    for (const FootswitchFunction& f : footswitchFunctions)
        EXPECT_GE(getFsValueWithName(QLatin1String(f.name)), 0) << f.name;
}

TEST_F(PresetSettingsEntries, CtrlCards) {
    RvModelPresetSlot slot = chain({{DRV, 401}, {FXLOOP, 1201}, {DLY, 1001}}, {4, 7, 2});
    slot.effectSlotState[7] = 0;
    RvModelPresetCtrl ctrl;
    ctrl.ctrlLED.assign(5, 0);
    ctrl.ctrlTargetSlot.assign(5 * N, 0);
    ctrl.ctrlTargetSlot[7 + 4 * N] = 1;  // Preset CTRL switches slot 7
    ctrl.ctrlTargetSlot[4] = 1;          // CTRL 1 switches slot 4

    const QList<CtrlCard> presetCtrl = ctrlCards(ctrl, slot, N, 4, catalogue());
    ASSERT_EQ(presetCtrl.size(), 3);
    EXPECT_EQ(presetCtrl[1].slotId, 7);
    EXPECT_TRUE(presetCtrl[1].ticked);
    EXPECT_FALSE(presetCtrl[0].ticked);
    EXPECT_EQ(presetCtrl[1].picture, "assets/image/effect_chain/chain_img_fxloop_off.png");
    EXPECT_EQ(presetCtrl[2].picture, "assets/image/effect_chain/chain_img_dly_on.png");
    EXPECT_TRUE(ctrlCards(ctrl, slot, N, 0, catalogue())[0].ticked);

    // Before the catalogue is read: the fixed names ("FX LOOP" gives the same picture).
    RvModelManagerCenter unread;
    const QList<CtrlCard> fallback = ctrlCards(ctrl, slot, N, 4, unread);
    ASSERT_EQ(fallback.size(), 3);
    EXPECT_EQ(fallback[1].name, "FX LOOP");
    EXPECT_EQ(fallback[1].picture, presetCtrl[1].picture);

    // An empty chain shows no card; a record whose CTRL list is short shows the box unticked.
    EXPECT_TRUE(ctrlCards(ctrl, chain({}), N, 0, catalogue()).isEmpty());
    ctrl.ctrlTargetSlot.resize(N);
    EXPECT_FALSE(ctrlCards(ctrl, slot, N, 4, catalogue())[1].ticked);
    // A module number beyond the categories gives no card.
    slot.effectSlotModule[2] = 40;
    EXPECT_EQ(ctrlCards(ctrl, slot, N, 0, unread).size(), 2);
}
