#include "model/records/catalogue_lookup.h"
#include "model/records/preset_slot_operations.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The catalogue stands in here with one model: module 4, algorithm 9, knobs of IDs 0..3, of
// which knob 2 is a sync switch whose partner is knob 1. Re-ranging moves the partner to
// note value 4 and back to its default.
class FakeCatalogue : public CatalogueLookup {
public:
    std::optional<std::vector<CatalogueKnobInfo>> algorithmKnobs(int module,
                                                                 int fxid) const override {
        if (module != 4 || fxid != 9) return std::nullopt;
        return std::vector<CatalogueKnobInfo>{
            {0, 0, 3, -2, 0.25},
            {1, 1, 3, -1, partnerValue},
            {2, 2, 1, 1, 0.0},
            {3, 3, 2, -2, 7.0},
        };
    }
    std::optional<SyncPartnerValue> machineChangeSyncModelWithSyncIndex(int module, int fxid,
                                                                        int position,
                                                                        bool on) override {
        calls.push_back({module, fxid, position, on});
        if (module != 4 || fxid != 9 || position != 2) return std::nullopt;
        partnerValue = on ? 4.0 : 50.0;
        return SyncPartnerValue{1, partnerValue};
    }
    void restoreSyncPartners(int module, int fxid) override {
        restored.push_back({module, fxid});
        partnerValue = 50.0;
    }

    struct Call {
        int module, fxid, position;
        bool on;
        bool operator==(const Call&) const = default;
    };
    double partnerValue = 50.0;
    std::vector<Call> calls;
    std::vector<std::pair<int, int>> restored;
};

// N 4, P 5: positions 0 and 1 hold slots 3 and 1; slot 3 is module 4 algorithm 9, switched
// on; slot 1 is module 2 algorithm 6, off.
RvModelPreset smallPreset() {
    setProgramPresetDimensions({7, 3, 4, 5, 1, 5});
    RvModelPreset p;
    p.slot.effectSlotSequence = {3, 1, -1, -1};
    p.slot.effectSlotModule = {0, 2, 0, 4};
    p.slot.effectSlotAlgro = {0, 6, 0, 9};
    p.slot.effectSlotState = {0, 0, 0, 1};
    p.scene.params.resize(20);
    for (int i = 0; i < 20; ++i) p.scene.params[i] = i;
    return p;
}

class SlotOperations : public ::testing::Test {
protected:
    void SetUp() override {
        preset = smallPreset();
        setCatalogueLookup(&catalogue);
    }
    void TearDown() override {
        setCatalogueLookup(nullptr);
        resetProgramPresetDimensions();
    }
    FakeCatalogue catalogue;
    RvModelPreset preset;
};

}  // namespace

TEST_F(SlotOperations, ChainPositionLookups) {
    struct Case {
        int position, module, algorithm;
        bool on;
    };
    // Positions 2 and 3 are empty, 4 and -1 lie outside the chain.
    const Case cases[] = {{0, 4, 9, true},   {1, 2, 6, false},  {2, -1, 0, false},
                          {3, -1, 0, false}, {4, -1, 0, false}, {-1, -1, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(getModuleIdWithIndex(&preset, c.position), c.module) << c.position;
        EXPECT_EQ(getAlgroNumberWithIndex(&preset, c.position), c.algorithm) << c.position;
        EXPECT_EQ(getModuleSwitchWithIndex(&preset, c.position), c.on) << c.position;
    }
    EXPECT_EQ(getModuleIdWithIndex(nullptr, 0), -1);
    EXPECT_EQ(getAlgroNumberWithIndex(nullptr, 0), 0);
    EXPECT_FALSE(getModuleSwitchWithIndex(nullptr, 0));

    // A slot id of the chain pointing past the slot lists reads as empty.
    preset.slot.effectSlotSequence[2] = 40;
    EXPECT_EQ(getModuleIdWithIndex(&preset, 2), -1);
    EXPECT_FALSE(getModuleSwitchWithIndex(&preset, 2));
}

TEST_F(SlotOperations, SlotIndexWithId) {
    EXPECT_EQ(getSlotIndexWithId(&preset, 3), 0);
    EXPECT_EQ(getSlotIndexWithId(&preset, 1), 1);
    EXPECT_EQ(getSlotIndexWithId(&preset, 0), -1);
    EXPECT_EQ(getSlotIndexWithId(&preset, 4), -1) << "slot id N";
    EXPECT_EQ(getSlotIndexWithId(&preset, -1), -1);
    EXPECT_EQ(getSlotIndexWithId(nullptr, 3), -1);

    resetProgramPresetDimensions();
    RvModelPreset twelve;
    twelve.slot.effectSlotSequence = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(getSlotIndexWithId(&twelve, 12), -1);
    EXPECT_EQ(getSlotIndexWithId(&twelve, 11), 11);
}

TEST_F(SlotOperations, ParametersOfASlot) {
    EXPECT_EQ(getAlgParams(&preset, 1), (std::vector<double>{5, 6, 7, 8, 9}));
    EXPECT_FALSE(getAlgParams(&preset, 4));
    EXPECT_FALSE(getAlgParams(&preset, -1));
    EXPECT_FALSE(getAlgParams(nullptr, 1));

    algKnobChangeSyncValueWithSlotID(&preset, 2, 4, -3.5);
    EXPECT_EQ(preset.scene.params[14], -3.5);
    algKnobChangeSyncValue(&preset, 1, 0, 8.5);  // position 1 holds slot 1
    EXPECT_EQ(preset.scene.params[5], 8.5);

    // Out of range slots, parameters and positions write nothing.
    const auto before = preset.scene.params;
    algKnobChangeSyncValueWithSlotID(&preset, 4, 0, 1);
    algKnobChangeSyncValueWithSlotID(&preset, 0, 5, 1);
    algKnobChangeSyncValueWithSlotID(&preset, -1, 0, 1);
    algKnobChangeSyncValue(&preset, 2, 0, 1);
    algKnobChangeSyncValueWithSlotID(nullptr, 0, 0, 1);
    EXPECT_EQ(preset.scene.params, before);
}

// A preset from the JSON form has no parameter values: nothing may be read or written there.
TEST_F(SlotOperations, PresetWithoutParameterValues) {
    preset.scene.params.clear();
    EXPECT_FALSE(getAlgParams(&preset, 1));
    algKnobChangeSyncValueWithSlotID(&preset, 1, 1, 2.0);
    setDefaultParamWithAlgID(&preset, 3, 9);
    searchSync(&preset, 3, 2, 1.0, true);
    runSyncPass(&preset);
    EXPECT_TRUE(preset.scene.params.empty());
}

TEST_F(SlotOperations, ChoosingAnAlgorithmFillsItsDefaults) {
    preset.slot.effectSlotModule[2] = 4;
    setSelectAlgor(&preset, 2, 4, 9);
    EXPECT_EQ(catalogue.restored, (std::vector<std::pair<int, int>>{{4, 9}}));
    EXPECT_EQ(preset.slot.effectSlotAlgro[2], 9);
    EXPECT_EQ(getAlgParams(&preset, 2), (std::vector<double>{0.25, 50.0, 0.0, 7.0, 14}))
        << "parameter 4 has no knob and keeps its value";

    // The defaults follow the module the slot holds, not the one asked for.
    EXPECT_TRUE(setCurretAlgID(&preset, 1, 9));
    EXPECT_EQ(preset.slot.effectSlotAlgro[1], 9);
    EXPECT_EQ(getAlgParams(&preset, 1), (std::vector<double>{5, 6, 7, 8, 9}));

    EXPECT_FALSE(setCurretAlgID(&preset, 4, 9));
    EXPECT_FALSE(setCurretAlgID(nullptr, 0, 9));
    setSelectAlgor(&preset, -1, 4, 9);
    EXPECT_EQ(catalogue.restored.size(), 1u) << "a slot outside the chain does nothing";
}

TEST_F(SlotOperations, SearchSyncReRangesThePartner) {
    // From the editor: re-range only.
    searchSync(&preset, 3, 2, 1.0, false);
    ASSERT_EQ(catalogue.calls.size(), 1u);
    EXPECT_EQ(catalogue.calls[0], (FakeCatalogue::Call{4, 9, 2, true}));
    EXPECT_EQ(preset.scene.params[16], 16.0);

    // From the pedal: the partner's new value is stored as well.
    searchSync(&preset, 3, 2, 0.0, true);
    EXPECT_EQ(catalogue.calls.back(), (FakeCatalogue::Call{4, 9, 2, false}));
    EXPECT_EQ(preset.scene.params[16], 50.0);

    // Not a switch, a slot without a model, a slot outside 0..N-1: nothing.
    searchSync(&preset, 3, 1, 1.0, true);
    searchSync(&preset, 1, 2, 1.0, true);
    searchSync(&preset, 20, 2, 1.0, true);
    searchSync(&preset, -5, 2, 1.0, true);
    searchSync(nullptr, 3, 2, 1.0, true);
    EXPECT_EQ(catalogue.calls.size(), 2u);
}

TEST_F(SlotOperations, SyncPassFollowsTheStoredSwitches) {
    preset.scene.params[3 * 5 + 2] = 1.0;  // slot 3's switch is on
    runSyncPass(&preset);
    ASSERT_EQ(catalogue.calls.size(), 1u);
    EXPECT_EQ(catalogue.calls[0], (FakeCatalogue::Call{4, 9, 2, true}));
    EXPECT_EQ(preset.scene.params[16], 16.0) << "the sync pass does not store";

    preset.scene.params[17] = 1.7;
    runSyncPass(&preset);
    EXPECT_FALSE(catalogue.calls.back().on) << "only exactly 1.0 is on";
}

TEST(SlotOperationsWithoutCatalogue, ChangeNothing) {
    setCatalogueLookup(nullptr);
    RvModelPreset p = smallPreset();
    const auto before = p.scene.params;
    setSelectAlgor(&p, 3, 4, 9);
    searchSync(&p, 3, 2, 1.0, true);
    runSyncPass(&p);
    EXPECT_EQ(p.scene.params, before);
    EXPECT_EQ(p.slot.effectSlotAlgro[3], 9);
    resetProgramPresetDimensions();
}
