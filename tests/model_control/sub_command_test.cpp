/*
 * Checks how RvModelPresetControl applies answers at 0x10000001, chosen by the command code in
 * their first four bytes. Each answer changes the preset list or a field of the current preset,
 * then fires two notices: the code, then the address. SetUp loads a current preset and a full list
 * from presetListReply(), and the table test rebuilds both before each row so no row sees
 * another's changes. Further tests cover answers without a current preset, the chain and settings
 * pushes, the paste echo stored through the catalogue's knob order, and the current-preset answer
 * that starts a read.
 */
#include "log_capture.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model_fixture.h"

#include <functional>

namespace {

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}
// Dereferences without a check, so it is only called while a current preset is loaded.
RvModelPreset& preset() {
    return *model().currentPreset;
}

// The 0x010A0000 answer: ids 1000 + i, names "P<i>", styles "Rock"; entry 5's style field is
// all 0xFF and entry 6's name field starts with 0.
Bytes presetListReply() {
    // The layout is the code, then 240 four-byte ids, then 240 names of 17 bytes, then 240 styles
    // of 10 bytes: 4 + 960 + 4080 + 2400 = 7444 bytes.
    Bytes ids, names, styles;
    for (int i = 0; i < 240; ++i) {
        ids = ids + le(1000 + i, 4);
        names = names + (i == 6 ? Bytes(17, 0) : text(("P" + std::to_string(i)).c_str(), 17));
        styles = styles + (i == 5 ? Bytes(10, 0xFF) : text("Rock", 10));
    }
    return le(0x010A0000, 4) + ids + names + styles;
}

struct SubCase {
    const char* name;
    Bytes bytes;
    std::function<void()> check;
};

}  // namespace

class SubCommandTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        loadCurrentPreset();
        reply(0x10000001, presetListReply());
        notices.clear();
    }
};

// The answer refills the list object already shared, so a pointer taken before a later reply still
// sees the current entries.
TEST_F(SubCommandTest, PresetListIsRebuiltInPlace) {
    const auto list = model().presetList;
    ASSERT_EQ(list->size(), 240);
    EXPECT_EQ((*list)[0], (RvPresetListModel{"P0", 1000, "Rock"}));
    // A style field of all 0xFF reads as "-", and a name field that starts with 0 reads as empty.
    EXPECT_EQ((*list)[5].style, "-");
    EXPECT_EQ((*list)[6].name, "");
    EXPECT_EQ((*list)[239].id, 1239);
    // A short list keeps the old one.
    reply(0x10000001, le(0x010A0000, 4) + Bytes(100, 0));
    EXPECT_EQ(list->size(), 240);
    EXPECT_EQ(model().presetList, list);
}

TEST_F(SubCommandTest, EachReplyChangesItsFieldThenAnnouncesCodeAndAddress) {
    // Fifteen parameters per slot: slot s, parameter n is params[s * P + n], so slot 1 parameter 3
    // is index 18.
    const int P = 15;
    // Index rules in these rows: expression rows have three columns, so row 1 column 2 is index 5
    // and row 2 column 0 is index 6; CTRL rows have 12 slots, so row 1 slot 2 is index 14; any
    // slot, column or parameter outside these bounds leaves the loaded value in place.
    const std::vector<SubCase> cases = {
        {"rename", le(0x01010001, 4) + le(2, 4) + text("Lead", 17),
         [] { EXPECT_EQ((*model().presetList)[2].name, "Lead"); }},
        {"empty style stays empty", le(0x01010004, 4) + le(3, 4) + Bytes(10, 0),
         [] { EXPECT_EQ((*model().presetList)[3].style, ""); }},
        {"list entry outside the list", le(0x01010001, 4) + le(240, 4) + text("X", 17), [] {}},
        {"quick knob target", le(0x01020001, 4) + le(1, 4) + le(4, 4),
         [] { EXPECT_EQ(preset().qKnob.quickAccessKnobTargetObject[1], 4); }},
        {"quick knob parameter", le(0x01020002, 4) + le(2, 4) + le(6, 4),
         [] { EXPECT_EQ(preset().qKnob.quickAccessKnobTargetAlgorParam[2], 6); }},
        {"footswitch tap", le(0x01030001, 4) + le(2, 4) + le(8, 4),
         [] { EXPECT_EQ(preset().fs.stompFSClick[2], 8); }},
        {"footswitch hold", le(0x01030002, 4) + le(6, 4) + le(19, 4),
         [] { EXPECT_EQ(preset().fs.stompFSHold[6], 19); }},
        {"footswitch pair", le(0x01030003, 4) + le(1, 4) + le(11, 4),
         [] { EXPECT_EQ(preset().fs.stompFSABClick[1], 11); }},
        {"footswitch outside the list", le(0x01030001, 4) + le(7, 4) + le(8, 4), [] {}},
        {"footswitch reset", le(0x01030004, 4) + Bytes(7, 1) + Bytes(7, 2) + Bytes(3, 3),
         [] {
             EXPECT_EQ(preset().fs.stompFSClick, std::vector<int>(7, 1));
             EXPECT_EQ(preset().fs.stompFSABClick, std::vector<int>(3, 3));
         }},
        {"parameter value", le(0x01050001, 4) + le(1, 4) + le(3, 4) + f32(7.5f),
         [P] { EXPECT_DOUBLE_EQ(preset().scene.params[1 * P + 3], 7.5); }},
        {"parameter of no slot", le(0x01050001, 4) + le(-1, 4) + le(3, 4) + f32(7.5f),
         [P] { EXPECT_DOUBLE_EQ(preset().scene.params[3], 3.0); }},
        {"parameter number beyond the slot", le(0x01050001, 4) + le(0, 4) + le(15, 4) + f32(7.5f),
         [P] { EXPECT_DOUBLE_EQ(preset().scene.params[P], 100.0); }},
        {"slot switch", le(0x01050002, 4) + le(0, 4) + le(0, 4),
         [] { EXPECT_EQ(preset().slot.effectSlotState[0], 0); }},
        {"volume", le(0x01050003, 4) + le(80, 4), [] { EXPECT_EQ(preset().scene.presetVol, 80); }},
        {"tempo", le(0x01050004, 4) + le(90, 4), [] { EXPECT_EQ(preset().scene.presetBPM, 90); }},
        {"slot states", le(0x01050007, 4) + Bytes{0, 1, 0xFF},
         [] {
             EXPECT_EQ(preset().slot.effectSlotState, (std::vector<int>{0, 1, -1}));
         }},
        {"three values, only those within the preset",
         le(0x01050008, 4) + Bytes{2, 0xFF, 12} + Bytes{3, 0, 0} + f32(1.5f) + f32(2.5f) +
             f32(3.5f),
         [P] {
             EXPECT_DOUBLE_EQ(preset().scene.params[2 * P + 3], 1.5);
             EXPECT_DOUBLE_EQ(preset().scene.params[0], 0.0);
         }},
        {"expression target",
         le(0x01070002, 4) + le(1, 4) + le(2, 4) + le(1, 4) + le(4, 4) + f32(10) + f32(20),
         [] {
             const auto& e = preset().exp;
             EXPECT_EQ(e.expTargetAlgorObjectList[5], 1);
             EXPECT_EQ(e.expTargetAlgorEffectNum[5], 4);
             EXPECT_DOUBLE_EQ(e.expTargetAlgorMin[5], 10);
             EXPECT_DOUBLE_EQ(e.expTargetAlgorMax[5], 20);
         }},
        {"expression minimum", le(0x01070003, 4) + le(2, 4) + le(0, 4) + f32(-3),
         [] { EXPECT_DOUBLE_EQ(preset().exp.expTargetAlgorMin[6], -3); }},
        {"expression maximum, column outside the pedal",
         le(0x01070004, 4) + le(0, 4) + le(3, 4) + f32(1),
         [] { EXPECT_DOUBLE_EQ(preset().exp.expTargetAlgorMax[3], 100); }},
        {"CTRL switch", le(0x01080001, 4) + le(1, 4) + le(2, 4) + le(1, 4),
         [] { EXPECT_EQ(preset().ctrl.ctrlTargetSlot[2 + 12], 1); }},
        {"CTRL slot outside the chain", le(0x01080001, 4) + le(0, 4) + le(12, 4) + le(1, 4),
         [] { EXPECT_EQ(preset().ctrl.ctrlTargetSlot[12], 0); }},
        {"chain change answer", le(0x01040001, 4) + Bytes{1, 2, 3}, [] {}},
        {"unknown group", le(0x01060003, 4), [] {}},
    };
    // Each row reloads the cache and the list and clears the notices, so only this row's change
    // and notices are seen.
    for (const SubCase& c : cases) {
        SCOPED_TRACE(c.name);
        cleanCacheAndLoad();
        reply(0x10000001, presetListReply());
        notices.clear();
        reply(0x10000001, c.bytes);
        const std::int64_t code =
            std::int32_t(c.bytes[0] | c.bytes[1] << 8 | c.bytes[2] << 16 | c.bytes[3] << 24);
        // Every row, the ignored and unknown ones included, expects the code notice followed by
        // the address notice.
        EXPECT_EQ(notices, (std::vector<std::int64_t>{code, 0x10000001}));
        c.check();
    }
}

// Without a current preset the answers change nothing, but both still fire their code and address
// notices.
TEST_F(SubCommandTest, WithoutACurrentPresetRepliesOnlyAnnounce) {
    model().currentPreset.reset();
    reply(0x10000001, le(0x01050003, 4) + le(80, 4));
    reply(0x10000001, le(0x01040004, 4) + Bytes(160, 0));
    EXPECT_EQ(notices, (std::vector<std::int64_t>{0x01050003, 0x10000001, 0x01040004, 0x10000001}));
}

TEST_F(SubCommandTest, ChainPushReplacesTheChainWithTheAddedSlot) {
    Bytes push = le(0x01040000, 4);
    // The push is the code, 12 positions, 12 modules, 12 four-byte algorithms, 12 states and the
    // added slot: 4 + 12 + 12 + 48 + 12 + 1 = 89 bytes.
    for (int i = 0; i < 12; ++i) push.push_back(i < 3 ? 2 - i : 0xFF);  // positions: 2, 1, 0
    for (int i = 0; i < 12; ++i) push.push_back(i);                     // modules by slot
    for (int i = 0; i < 12; ++i) push = push + le(0x100 + i, 4);        // algorithms
    for (int i = 0; i < 12; ++i) push.push_back(i % 2);                 // states
    push.push_back(2);                                                  // added slot
    reply(0x10000001, push);
    const auto& s = preset().slot;
    EXPECT_EQ(s.effectSlotSequence[0], 2);
    EXPECT_EQ(s.effectSlotModule[11], 11);
    EXPECT_EQ(s.effectSlotAlgro[2], 0x102);
    EXPECT_EQ(s.effectSlotState[1], 1);
    EXPECT_EQ(s.effectAddedSlotId, 2);
}

TEST_F(SubCommandTest, SettingsPushReadsKnobsExpressionAndCtrlWithoutAbMode) {
    ASSERT_EQ(preset().exp.expABMode, 1);
    // Layout after the code: 6 quick-knob bytes, 9 targets, 9 parameters, 9 minimum and 9 maximum
    // floats, and 60 CTRL bytes: 4 + 6 + 18 + 72 + 60 = 160.
    Bytes block = le(0x01040004, 4) + Bytes{1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 9; ++i) block.push_back(i);  // targets
    for (int i = 0; i < 9; ++i) block.push_back(1);  // parameters
    for (int i = 0; i < 9; ++i) block = block + f32(5);
    for (int i = 0; i < 9; ++i) block = block + f32(50);
    for (int i = 0; i < 60; ++i) block.push_back(i == 59 ? 0xFF : 0);
    ASSERT_EQ(block.size(), 160u);
    reply(0x10000001, block);
    // The block has no A/B mode field, so the mode loaded as 1 is set to 0.
    EXPECT_EQ(preset().exp.expABMode, 0);
    EXPECT_EQ(preset().qKnob.quickAccessKnobTargetObject, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(preset().exp.expTargetAlgorObjectList[8], 8);
    EXPECT_DOUBLE_EQ(preset().exp.expTargetAlgorMax[0], 50);
    // Unlike slot states, a CTRL byte of 0xFF is kept as 255, not turned into -1.
    EXPECT_EQ(preset().ctrl.ctrlTargetSlot[59], 255);
}

TEST_F(SubCommandTest, PasteEchoStoresValuesByKnobPosition) {
    // Position 0 holds slot 0 (module 3, fxid 0x0301): knob ids 2, 0, 1 at positions 0, 1, 2.
    reply(0x10000001,
          le(0x01040003, 4) + Bytes{0, 0, 3} + le(0x0301, 4) + f32(11) + f32(22) + f32(33));
    EXPECT_DOUBLE_EQ(preset().scene.params[2], 11);
    EXPECT_DOUBLE_EQ(preset().scene.params[0], 22);
    EXPECT_DOUBLE_EQ(preset().scene.params[1], 33);
    // An algorithm the catalogue lacks stores nothing.
    reply(0x10000001, le(0x01040003, 4) + Bytes{0, 1, 4} + le(0x0401, 4) + f32(9) + f32(9));
    // Slot 1 parameter 0 is index 15, which keeps its loaded value of 100.
    EXPECT_DOUBLE_EQ(preset().scene.params[15], 100);
}

TEST_F(SubCommandTest, CurrentPresetAnswerAsksForThatPresetOnce) {
    // An answer naming preset 12 sends one read of that preset, type 17, to 0x10000000.
    reply(0x10000001, le(0x010A0001, 4) + le(12, 4));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, 0x10000000u);
    EXPECT_EQ(sent[0].type, 17);
    EXPECT_EQ(sent[0].payload, le(12, 4));
    EXPECT_EQ(model().currentIndex, 3);  // set when the data arrives
}
