/*
 * Tests RvGlobalEQModel, which holds 31 numbered global EQ values plus a switch and an output.
 * Values reach it three ways: a 31-float values reply, single value and switch replies, and
 * setEQValue and setEQSwitch. The setters may also send a write, which SenderCapture collects. The
 * tests then check the JSON text and map forms, which must keep a fixed key order and reject
 * wrongly typed members.
 */
#include "byte_builder.h"
#include "model/records/rv_global_eq_model.h"
#include "sender_capture.h"

#include <gtest/gtest.h>

namespace {

// Value number i carries 100 + i; the gaps carry the filler.
Bytes allValues(int count = 31) {
    // Each value is a 4-byte little-endian float. Numbers 3-6 and 23-26 are gaps and get the
    // all-ones filler bits, so 23 of the 31 numbers carry 100 + i.
    Bytes b;
    for (int i = 0; i < count; ++i) {
        if ((i >= 3 && i <= 6) || (i >= 23 && i <= 26))
            b.f32Bits(0xFFFFFFFF);
        else
            b.f32(float(100 + i));
    }
    return b;
}

}  // namespace

TEST(GlobalEQ, ValuesReplyStoresEveryNumberAndAsksForTheSwitch) {
    SenderCapture capture;
    RvGlobalEQModel eq;
    // The reply returns how many values it read, 31 here. Only the 23 non-gap numbers land in
    // fields, for example 7-10 in band 1 and 30 in the volume.
    EXPECT_EQ(eq.readValuesReply(allValues().data), 31);
    EXPECT_EQ(eq.globalEQLowCutSwitch, 100);
    EXPECT_EQ(eq.globalEQLowCutFreq, 101);
    EXPECT_EQ(eq.globalEQLowCutQ, 102);
    EXPECT_EQ(eq.globalEQBand1Switch, 107);
    EXPECT_EQ(eq.globalEQBand1Freq, 108);
    EXPECT_EQ(eq.globalEQBand1Q, 109);
    EXPECT_EQ(eq.globalEQBand1Gain, 110);
    EXPECT_EQ(eq.globalEQBand2Gain, 114);
    EXPECT_EQ(eq.globalEQBand4Q, 121);
    EXPECT_EQ(eq.globalEQBand4Gain, 122);
    EXPECT_EQ(eq.globalEQHighCutSwitch, 127);
    EXPECT_EQ(eq.globalEQHighCutQ, 129);
    EXPECT_EQ(eq.globalEQVolume, 130);
    // The switch is not part of the values reply, so it stays 0 until the switch read sent below
    // is answered.
    EXPECT_EQ(eq.globalEQSwitch, 0);
    int stored = 0;
    for (int n = 0; n < 31; ++n) stored += eq.eqValue(n).has_value();
    EXPECT_EQ(stored, 23);

    // After the values, the model asks for the switch: a type 17 read at 0x16000001, whose "type"
    // parameter is that same address.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].address, 0x16000001u);
    EXPECT_EQ(capture.messages[0].type, 17);
    EXPECT_EQ(capture.messages[0].params,
              (RvParamMap{{"type", RvMapDataEle::integer(0x16000001)}}));
}

TEST(GlobalEQ, ValuesReplyReadsOnlyWholeGroups) {
    SenderCapture capture;
    RvGlobalEQModel eq;
    Bytes reply = allValues();
    // 122 bytes hold 30 whole floats plus 2 spare bytes. The spare bytes are dropped, so number
    // 30, the volume, keeps its start value.
    reply.data.resize(122);
    EXPECT_EQ(eq.readValuesReply(reply.data), 30);
    EXPECT_EQ(eq.globalEQHighCutQ, 129);
    EXPECT_EQ(eq.globalEQVolume, 0) << "value 30 was cut off";

    RvGlobalEQModel filler;
    // The filler at number 1, which is not a gap, is stored as -1.0 rather than the float its bits
    // would give.
    filler.readValuesReply(Bytes{}.f32(1).f32Bits(0xFFFFFFFF).data);
    EXPECT_EQ(filler.globalEQLowCutFreq, -1.0);
}

TEST(GlobalEQ, SetValueStoresAndSends) {
    SenderCapture capture;
    RvGlobalEQModel eq;
    const RvGlobalEQModel defaults;
    // Number 5 is a gap, so nothing is stored, but with sending on it is still written, with type
    // 5 and value 3.0.
    eq.setEQValue(5, 3.0, true);
    // 31 is outside 0..30, so nothing is stored, but with sending on it is still written; -1 with
    // sending off neither stores nor sends.
    eq.setEQValue(31, 3.0, true);
    eq.setEQValue(-1, 3.0, false);
    EXPECT_EQ(eq, defaults) << "gaps and numbers outside 0..30 store nothing";
    ASSERT_EQ(capture.messages.size(), 2u) << "but are still written";
    EXPECT_EQ(capture.messages[0].address, 0x16000002u);
    EXPECT_EQ(capture.messages[0].type, 18);
    EXPECT_EQ(capture.messages[0].params,
              (RvParamMap{{"type", RvMapDataEle::integer(5)}, {"value", RvMapDataEle::real(3.0)}}));

    // Number 30 is the volume. Sending is off, so the value is stored and no message is added.
    eq.setEQValue(30, -6.0, false);
    EXPECT_EQ(eq.globalEQVolume, -6.0);
    EXPECT_EQ(capture.messages.size(), 2u);

    // A switch write goes to 0x16000001, with that address repeated under "type" and the integer
    // value under "value".
    eq.setEQSwitch(1, true);
    EXPECT_EQ(eq.globalEQSwitch, 1);
    ASSERT_EQ(capture.messages.size(), 3u);
    EXPECT_EQ(capture.messages[2].address, 0x16000001u);
    EXPECT_EQ(capture.messages[2].params, (RvParamMap{{"type", RvMapDataEle::integer(0x16000001)},
                                                      {"value", RvMapDataEle::integer(1)}}));
}

TEST(GlobalEQ, SingleRepliesAndShortOnes) {
    SenderCapture capture;
    RvGlobalEQModel eq;
    // A single value reply is a 4-byte number and a 4-byte float; number 14 is the band 2 gain.
    EXPECT_TRUE(eq.readValueReply(Bytes{}.int4(14).f32(4.5f).data));
    EXPECT_EQ(eq.globalEQBand2Gain, 4.5);
    EXPECT_TRUE(eq.readSwitchReply(Bytes{}.int4(0x16000001).int4(1).data));
    EXPECT_EQ(eq.globalEQSwitch, 1);

    RvGlobalEQModel fresh;
    // The float is cut to 2 bytes and the switch value is missing, so both replies fail and leave
    // the model at its defaults.
    EXPECT_FALSE(fresh.readValueReply(Bytes{}.int4(14).int2(0).data));
    EXPECT_FALSE(fresh.readSwitchReply(Bytes{}.int4(0x16000001).data));
    EXPECT_EQ(fresh, RvGlobalEQModel{});
    EXPECT_TRUE(capture.messages.empty()) << "decoding never writes";
}

// The switch and output are written as integers; every other member is written as a real with a
// decimal point, even when whole.
TEST(GlobalEQ, JsonFormInOrderWithDecimalPoints) {
    const QString text = RvGlobalEQModel{}.toJson();
    EXPECT_EQ(
        text.toStdString(),
        R"({"globalEQSwitch":0,"globalEQOutput":0,"globalEQVolume":0.0,)"
        R"("globalEQLowCutSwitch":1.0,"globalEQLowCutFreq":20.0,"globalEQLowCutQ":0.7,)"
        R"("globalEQBand1Switch":1.0,"globalEQBand1Freq":100.0,"globalEQBand1Q":0.7,"globalEQBand1Gain":0.0,)"
        R"("globalEQBand2Switch":1.0,"globalEQBand2Freq":500.0,"globalEQBand2Q":0.7,"globalEQBand2Gain":0.0,)"
        R"("globalEQBand3Switch":1.0,"globalEQBand3Freq":1600.0,"globalEQBand3Q":0.7,"globalEQBand3Gain":0.0,)"
        R"("globalEQBand4Switch":1.0,"globalEQBand4Freq":5000.0,"globalEQBand4Q":0.7,"globalEQBand4Gain":0.0,)"
        R"("globalEQHighCutSwitch":1.0,"globalEQHighCutFreq":20000.0,"globalEQHighCutQ":0.7})");

    RvGlobalEQModel eq;
    eq.globalEQSwitch = 1;
    eq.globalEQOutput = 2;
    eq.globalEQBand3Gain = -4.25;
    auto back = RvGlobalEQModel::fromJson(eq.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, eq);
}

TEST(GlobalEQ, MalformedFormsGiveNoRecord) {
    const auto good = RvGlobalEQModel{}.toMap();
    auto missing = good;
    missing.erase("globalEQHighCutQ");
    auto realSwitch = good;
    // The switch must be an integer, so 1.0 is rejected. A real member, in turn, rejects text.
    realSwitch["globalEQSwitch"] = 1.0;
    auto textValue = good;
    textValue["globalEQBand1Freq"] = "100";
    for (const auto& m : {missing, realSwitch, textValue})
        EXPECT_FALSE(RvGlobalEQModel::fromMap(m));
    auto wholeReal = good;
    // A whole integer is accepted where a real is expected.
    wholeReal["globalEQBand1Freq"] = 100;
    EXPECT_TRUE(RvGlobalEQModel::fromMap(wholeReal));
    EXPECT_FALSE(RvGlobalEQModel::fromJson("{"));
}
