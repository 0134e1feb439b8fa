/*
 * Tests RvModelPreset's JSON form, which carries five parts: qKnob, fs, exp, ctrl and slot. Info,
 * scene values and the modified flag do not travel. The tests cover member order and number forms,
 * a round trip from the fixture's full byte stream, dimensions taken from list lengths, optional
 * and null values, and forms that must be rejected.
 */
#include "model/records/rv_model_preset.h"
#include "preset_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A consistent small preset with 2 slots and one stomp footswitch, one A/B footswitch and one
// CTRL. It has one expression target, so every exp list has 1 entry, and ctrlTargetSlot has C x N
// = 1 x 2 entries.
RvModelPreset smallPreset() {
    RvModelPreset p;
    p.qKnob = {{0, -1, 12}, {3, 0, 5}};
    p.fs = {{1}, {2}, {3}};
    p.exp.expABMode = 0;
    p.exp.expTargetAlgorObjectList = {4};
    p.exp.expTargetAlgorEffectNum = {5};
    p.exp.expTargetAlgorMin = {0.5};
    p.exp.expTargetAlgorMax = {100.0};
    p.ctrl = {{1}, {0, 1}};
    p.slot.effectSlotSequence = {0, -1};
    p.slot.effectSlotModule = {3, 4};
    p.slot.effectSlotAlgro = {7, 8};
    p.slot.effectSlotState = {1, 0};
    return p;
}

}  // namespace

// Integers stay bare and whole reals keep ".0", as in 100.0; an unset effectAddedSlotId is written
// as null.
TEST(PresetJson, MemberOrderAndNumberForms) {
    EXPECT_EQ(
        smallPreset().toJson().toStdString(),
        R"({"qKnob":{"quickAccessKnobTargetObject":[0,-1,12],"quickAccessKnobTargetAlgorParam":[3,0,5]},)"
        R"("fs":{"stompFSClick":[1],"stompFSHold":[2],"stompFSABClick":[3]},)"
        R"("exp":{"expABMode":0,"expTargetAlgorObjectList":[4],"expTargetAlgorEffectNum":[5],)"
        R"("expTargetAlgorMin":[0.5],"expTargetAlgorMax":[100.0]},)"
        R"("ctrl":{"ctrlLED":[1],"ctrlTargetSlot":[0,1]},)"
        R"("slot":{"effectSlotSequence":[0,-1],"effectSlotModule":[3,4],"effectSlotAlgro":[7,8],)"
        R"("effectSlotState":[1,0],"effectAddedSlotId":null}})");
    // A part's own toJson gives exactly the text that part has inside the whole preset.
    EXPECT_EQ(smallPreset().fs.toJson(),
              R"({"stompFSClick":[1],"stompFSHold":[2],"stompFSABClick":[3]})");
}

TEST(PresetJson, RoundTripKeepsTheFivePartsAndDropsTheRest) {
    resetProgramPresetDimensions();
    // The fixture is built with the default dimensions, so its lists have the default lengths.
    auto read = RvModelPreset::fromBytes(preset_fixture::fullStream().data);
    ASSERT_TRUE(read);
    read->isModified = 1;
    read->slot.effectAddedSlotId = 4;
    auto back = RvModelPreset::fromJson(read->toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->qKnob, read->qKnob);
    EXPECT_EQ(back->fs, read->fs);
    EXPECT_EQ(back->exp, read->exp);
    EXPECT_EQ(back->ctrl, read->ctrl);
    EXPECT_EQ(back->slot, read->slot);
    // Info, scene values and the modified flag are not in the JSON, so they come back empty or
    // reset. The dimensions still equal the defaults because the list lengths carry them.
    EXPECT_EQ(back->info.name, "");
    EXPECT_EQ(back->info.style, "");
    EXPECT_TRUE(back->scene.params.empty());
    EXPECT_FALSE(back->scene.presetBPM.has_value());
    EXPECT_EQ(back->isModified, 0);
    EXPECT_EQ(back->dims(), PresetDimensions{});
    EXPECT_EQ(back->toJson(), read->toJson());
}

TEST(PresetJson, DimensionsFollowTheLists) {
    auto p = RvModelPreset::fromJson(smallPreset().toJson());
    ASSERT_TRUE(p);
    // The slot count comes from the 2-entry slot lists, the footswitch counts from the 1-entry fs
    // lists, and the CTRL count from the 1-entry ctrlLED list.
    EXPECT_EQ(p->dims().slotCount, 2);
    EXPECT_EQ(p->dims().fsCount, 1);
    EXPECT_EQ(p->dims().abFsCount, 1);
    EXPECT_EQ(p->dims().ctrlCount, 1);
}

TEST(PresetJson, OptionalValuesMayBeMissingOrNull) {
    OrderedJson map = smallPreset().toMap();
    map["exp"].erase("expABMode");
    map["slot"].erase("effectAddedSlotId");
    auto p = RvModelPreset::fromMap(map);
    ASSERT_TRUE(p);
    // A missing optional key yields an empty optional rather than a failure.
    EXPECT_FALSE(p->exp.expABMode.has_value());
    EXPECT_FALSE(p->slot.effectAddedSlotId.has_value());

    map["slot"]["effectAddedSlotId"] = 3;
    EXPECT_EQ(RvModelPreset::fromMap(map)->slot.effectAddedSlotId, 3);
    // Reals may come without a decimal point.
    map["exp"]["expTargetAlgorMax"] = OrderedJson::array({100});
    EXPECT_EQ(RvModelPreset::fromMap(map)->exp.expTargetAlgorMax[0], 100.0);
}

TEST(PresetJson, NonFiniteRealsTravelAsNull) {
    RvModelPreset p = smallPreset();
    p.exp.expTargetAlgorMin = {std::numeric_limits<double>::quiet_NaN()};
    const QString text = p.toJson();
    // A NaN real is written as null and read back as NaN.
    EXPECT_TRUE(text.contains(R"("expTargetAlgorMin":[null])"));
    auto back = RvModelPreset::fromJson(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->exp.expTargetAlgorMin[0]));
}

TEST(PresetJson, MalformedFormsGiveNoPreset) {
    const OrderedJson good = smallPreset().toMap();
    struct Case {
        const char* what;
        void (*spoil)(OrderedJson&);
    };
    const Case cases[] = {
        {"part missing", [](OrderedJson& m) { m.erase("ctrl"); }},
        {"key missing", [](OrderedJson& m) { m["fs"].erase("stompFSHold"); }},
        {"real in an integer list", [](OrderedJson& m) { m["fs"]["stompFSClick"] = {1.5}; }},
        {"text in an integer list", [](OrderedJson& m) { m["slot"]["effectSlotState"] = {"1"}; }},
        {"integer for a list",
         [](OrderedJson& m) { m["qKnob"]["quickAccessKnobTargetObject"] = 0; }},
        {"text for a real", [](OrderedJson& m) { m["exp"]["expTargetAlgorMin"] = {"0.5"}; }},
        {"text for the optional", [](OrderedJson& m) { m["exp"]["expABMode"] = "0"; }},
        {"modules shorter than the chain",
         [](OrderedJson& m) { m["slot"]["effectSlotModule"] = {3}; }},
        {"CTRL targets not C x N",
         [](OrderedJson& m) {
             // One CTRL times two slots requires exactly 2 targets, so 3 entries are rejected.
             m["ctrl"]["ctrlTargetSlot"] = {0, 1, 0};
         }},
        {"expression lists disagree",
         [](OrderedJson& m) {
             // Every other exp list has 1 entry, so a 2-entry effect number list disagrees with
             // them.
             m["exp"]["expTargetAlgorEffectNum"] = {5, 6};
         }},
        {"part not an object", [](OrderedJson& m) { m["slot"] = "[]"; }},
    };
    for (const Case& c : cases) {
        OrderedJson map = good;
        c.spoil(map);
        EXPECT_FALSE(RvModelPreset::fromMap(map)) << c.what;
    }
    EXPECT_FALSE(RvModelPreset::fromJson("not json"));
    // A top-level array is valid JSON but not a preset object, so it is rejected too.
    EXPECT_FALSE(RvModelPreset::fromJson("[1,2]"));
    EXPECT_TRUE(RvModelPreset::fromMap(good));
}
