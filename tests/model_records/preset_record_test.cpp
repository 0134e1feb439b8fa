/*
 * Checks how RvModelPreset turns a chunked byte stream into its field groups. fullStream,
 * quickKnobs, effectChain and the other preset_fixture builders each emit one chunk kind, and
 * fromBytes or readData parse them into info, qKnob, fs, slot, scene, exp and ctrl. List sizes
 * come from a kind 0 dimensions chunk if the stream has one, or else from the program-wide
 * dimensions. Those program-wide dimensions are reset around each test, so a test that sets them
 * cannot leak into the next. Rejected streams, partial application, non-finite floats and the
 * pushed chain read by readEffectData are covered too.
 */
#include "model/records/rv_model_preset.h"
#include "preset_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace preset_fixture;

class PresetRecord : public ::testing::Test {
protected:
    // Reset on both sides because a stream without a dimensions chunk is sized by the program-wide
    // dimensions, which some tests change.
    void SetUp() override { resetProgramPresetDimensions(); }
    void TearDown() override { resetProgramPresetDimensions(); }
};

TEST_F(PresetRecord, ReadsAStreamWithEveryChunkKind) {
    const Bytes stream = fullStream();
    // The parameter payload is 738 bytes; the malformed-stream cases show one byte fewer is
    // rejected.
    EXPECT_EQ(parameters().size(), 738u);
    auto preset = RvModelPreset::fromBytes(stream.data);
    ASSERT_TRUE(preset.has_value());
    const RvModelPreset& p = *preset;

    EXPECT_EQ(p.dims(), PresetDimensions{});
    EXPECT_EQ(p.info.name, "Lead");
    EXPECT_EQ(p.info.style, "Rock");
    // Target lists are signed, so -1 survives as an empty target.
    EXPECT_EQ(p.qKnob.quickAccessKnobTargetObject, (std::vector<int>{0, -1, 12}));
    EXPECT_EQ(p.qKnob.quickAccessKnobTargetAlgorParam, (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(p.fs.stompFSClick, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(p.fs.stompFSHold, (std::vector<int>{-1, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(p.fs.stompFSABClick, (std::vector<int>{20, 21, 22}));

    ASSERT_EQ(p.slot.effectSlotSequence.size(), 12u);
    EXPECT_EQ(p.slot.effectSlotSequence[0], 2);
    EXPECT_EQ(p.slot.effectSlotSequence[3], -1);
    EXPECT_EQ(p.slot.effectSlotModule[2], 2);
    EXPECT_EQ(p.slot.effectSlotAlgro[5], 70000);
    EXPECT_EQ(p.slot.effectSlotAlgro[0], 100);
    // Only the pushed form of the chain carries an added slot, so a stream read leaves it empty.
    EXPECT_FALSE(p.slot.effectAddedSlotId.has_value());

    // 180 = 12 slots × 15 parameters, indexed slot × 15 + parameter, so [3 * 15 + 4] is slot 3,
    // parameter 4.
    ASSERT_EQ(p.scene.params.size(), 180u);
    EXPECT_EQ(p.scene.params[3 * 15 + 4], 304.0);
    EXPECT_EQ(p.scene.params[1 * 15 + 2], -1.0) << "FF FF FF FF reads as -1.0";
    EXPECT_EQ(p.slot.effectSlotState, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(p.scene.presetVol, -6);
    EXPECT_EQ(p.scene.presetBPM, 133);

    // Read as a signed byte the same value would be -15.
    EXPECT_EQ(p.exp.expABMode, 241) << "the A/B mode is an unsigned byte";
    EXPECT_EQ(p.exp.expTargetAlgorObjectList[8], -1);
    EXPECT_EQ(p.exp.expTargetAlgorEffectNum[0], 14);
    EXPECT_EQ(p.exp.expTargetAlgorMin[3], 1.5);
    EXPECT_EQ(p.exp.expTargetAlgorMax[8], 92.0);
    EXPECT_EQ(p.ctrl.ctrlLED, (std::vector<int>{255, 1, 2, 3, 4}));
    // 60 = 12 slots × 5, just as the 18 below is 6 slots × 3.
    ASSERT_EQ(p.ctrl.ctrlTargetSlot.size(), 60u);
    EXPECT_EQ(p.ctrl.ctrlTargetSlot[3], 1);
    EXPECT_EQ(p.ctrl.ctrlTargetSlot[4], 0);
    EXPECT_EQ(p.isModified, 0);
}

TEST_F(PresetRecord, DimensionsChunkAloneSetsThePresetsDimensions) {
    RvModelPreset p;
    // The fourth byte, 0, is skipped: the seven bytes give the six dimensions {7, 3, 12, 5, 1,
    // 15}.
    EXPECT_TRUE(p.readData(Bytes{}.chunk(0, Bytes{7, 3, 12, 0, 5, 1, 15}).data));
    EXPECT_EQ(p.dims(), (PresetDimensions{7, 3, 12, 5, 1, 15}));

    RvModelPreset small;
    const PresetDimensions d{4, 2, 6, 3, 2, 5};
    ASSERT_TRUE(small.readData(fullStream(d).data));
    EXPECT_EQ(small.dims(), d);
    // 2 scenes × 6 slots × 5 parameters = 60 values; no scene is cut away.
    EXPECT_EQ(small.scene.params.size(), 2u * 6 * 5) << "all scenes are kept";
    // The state list keeps 12 entries although this chain has 6 slots.
    EXPECT_EQ(small.slot.effectSlotState.size(), 12u);
    EXPECT_EQ(small.ctrl.ctrlTargetSlot.size(), 18u);
    EXPECT_EQ(small.fs.stompFSABClick.size(), 2u);
}

// Only the device model makes dimensions program-wide, when a preset from the pedal becomes
// current; reading a preset file must not disturb the current preset's layout.
TEST_F(PresetRecord, ReadingAStreamLeavesTheProgramDimensionsAlone) {
    const PresetDimensions other{4, 2, 6, 3, 1, 5};
    auto file = RvModelPreset::fromBytes(fullStream(other).data);
    ASSERT_TRUE(file);
    // fromBytes built the preset with its own dimensions but did not publish them.
    EXPECT_EQ(programPresetDimensions(), PresetDimensions{});
    EXPECT_FALSE(file->matchesProgramDimensions());
    EXPECT_TRUE(RvModelPreset::fromBytes(fullStream().data)->matchesProgramDimensions());

    setProgramPresetDimensions(other);
    // Slot and parameter counts follow the third and sixth dimensions.
    EXPECT_EQ(presetSlotCount(), 6);
    EXPECT_EQ(presetParamCount(), 5);
    EXPECT_TRUE(file->matchesProgramDimensions());
    // A stream without a dimensions chunk is read with the program-wide ones.
    RvModelPreset p;
    // Kind 4 is the effect chain; with no kind 0 chunk its length follows the 6 slots now set.
    ASSERT_TRUE(p.readData(Bytes{}.chunk(4, effectChain(other)).data));
    EXPECT_EQ(p.slot.effectSlotSequence.size(), 6u);
}

TEST_F(PresetRecord, KindSixIsSkipped) {
    RvModelPreset p;
    // A 33-byte kind 6 chunk is stepped over, and the kind 2 chunk after it is still read.
    EXPECT_TRUE(p.readData(Bytes{}.chunk(6, Bytes{}.fill(33, 0xEE)).chunk(2, quickKnobs()).data));
    EXPECT_EQ(p.qKnob.quickAccessKnobTargetObject, (std::vector<int>{0, -1, 12}));
}

TEST_F(PresetRecord, MalformedStreamsAreRejected) {
    // Hand-built headers: four zero bytes, a length, then the four-byte identifier that the length
    // includes.
    Bytes negative;
    negative.fill(4, 0).int4(-8).int4(0x01020000);
    Bytes lengthTwo;
    lengthTwo.fill(4, 0).int4(2).int4(0x01020000);
    Bytes longerThanRest;
    // The length claims 10 payload bytes, more than the bytes that follow.
    longerThanRest.fill(4, 0).int4(4 + 10).int4(0x01020000).append(quickKnobs());
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"unknown kind 10", Bytes{}.chunk(10, Bytes{1})},
        {"negative length", negative},
        {"length below the identifier", lengthTwo},
        {"length beyond the stream", longerThanRest},
        {"11-byte tail", Bytes{}.chunk(2, quickKnobs()).fill(11, 0)},
        {"short chain payload", Bytes{}.chunk(4, Bytes{}.fill(71, 0))},
        {"short parameter payload", Bytes{}.chunk(5, Bytes{}.fill(737, 0))},
        {"short expression payload", Bytes{}.chunk(7, Bytes{}.fill(90, 0))},
        {"short CTRL payload", Bytes{}.chunk(8, Bytes{}.fill(64, 0))},
        {"short info payload", Bytes{}.chunk(1, Bytes{}.fill(100, 0))},
        {"short dimensions payload", Bytes{}.chunk(0, Bytes{7, 3, 12, 0, 5, 1})},
        {"short version payload", Bytes{}.chunk(9, Bytes{}.fill(7, 0))},
    };
    // Each case must fail both on a fresh preset and through fromBytes, which then gives no
    // preset. Each short payload is one byte shorter than its kind needs.
    for (const auto& c : cases) {
        RvModelPreset p;
        EXPECT_FALSE(p.readData(c.stream.data)) << c.what;
        EXPECT_FALSE(RvModelPreset::fromBytes(c.stream.data)) << c.what;
    }
}

TEST_F(PresetRecord, ChunksBeforeARejectionStayAppliedButAShortChunkChangesNothing) {
    RvModelPreset p;
    ASSERT_TRUE(p.readData(Bytes{}.chunk(2, quickKnobs()).data));
    // The kind 1 chunk is applied before the three-byte kind 2 chunk fails, and that chunk leaves
    // the earlier quick knobs alone.
    EXPECT_FALSE(p.readData(Bytes{}.chunk(1, info()).chunk(2, Bytes{9, 9, 9}).data));
    EXPECT_EQ(p.info.name, "Lead");
    EXPECT_EQ(p.qKnob.quickAccessKnobTargetObject, (std::vector<int>{0, -1, 12}));
}

TEST_F(PresetRecord, EmptyBytesGiveAnEmptyPreset) {
    // No chunks is a valid stream: every list stays empty and the name is empty.
    auto p = RvModelPreset::fromBytes({});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->scene.params.empty());
    EXPECT_TRUE(p->slot.effectSlotSequence.empty());
    EXPECT_EQ(p->info.name, "");
}

TEST_F(PresetRecord, NonFiniteParameterValuesAreKeptAsTheyCame) {
    Bytes payload = parameters();
    // Slot 0 parameter 1 becomes a NaN, parameter 2 an infinity.
    const std::uint32_t nan = 0x7FC00000, inf = 0x7F800000;
    // Little-endian writes at offsets 4 and 8 replace slot 0 parameters 1 and 2; unlike FF FF FF
    // FF, these patterns are not mapped to -1.
    for (int i = 0; i < 4; ++i) {
        payload.data[4 + i] = std::uint8_t(nan >> (8 * i));
        payload.data[8 + i] = std::uint8_t(inf >> (8 * i));
    }
    RvModelPreset p;
    ASSERT_TRUE(p.readData(Bytes{}.chunk(5, payload).data));
    EXPECT_TRUE(std::isnan(p.scene.params[1]));
    EXPECT_TRUE(std::isinf(p.scene.params[2]));
}

TEST_F(PresetRecord, PushedChainCarriesStatesAndTheAddedSlot) {
    RvModelPreset p;
    Bytes push = effectChain();
    // After the chain come 12 state bytes, with slot 4 at -1, then the added-slot byte 7.
    for (int s = 0; s < 12; ++s) push.int1(s == 4 ? -1 : 1);
    push.int1(7);
    ASSERT_TRUE(p.readEffectData(push.data, true));
    EXPECT_EQ(p.slot.effectSlotSequence[1], 0);
    // The added-slot byte is counted as a 13th state as well as being taken as the added slot.
    ASSERT_EQ(p.slot.effectSlotState.size(), 13u) << "every remaining byte is a state";
    EXPECT_EQ(p.slot.effectSlotState[4], -1);
    EXPECT_EQ(p.slot.effectAddedSlotId, 7);

    // Without the added slot byte there is none; a short push changes nothing.
    ASSERT_TRUE(p.readEffectData(effectChain().data, true));
    EXPECT_FALSE(p.slot.effectAddedSlotId.has_value());
    EXPECT_TRUE(p.slot.effectSlotState.empty());
    // The 9 marks the sequence, so it shows that the short push below writes nothing.
    p.slot.effectSlotSequence[0] = 9;
    EXPECT_FALSE(p.readEffectData(Bytes{}.fill(71, 0).data, true));
    EXPECT_EQ(p.slot.effectSlotSequence[0], 9);
}
