/*
 * Tests GlobalDataStruct, which holds the pedal's global settings, against byte replies built with
 * Bytes and against the messages collected by SenderCapture. Three readers are checked:
 * readGlobalRecord decodes the fixed 48-byte record, applySingleSetting applies a notice keyed by
 * a sub-address, and readDrumRecord decodes the drum settings. The two preset-taking readers may
 * also update a given RvModelPreset. The write helpers are checked through the messages they send,
 * and the JSON form through its seven text parts, which leave out the drum part. Most tests start
 * from a default struct and compare whole structs, so a stray change to any other field also
 * fails.
 */
#include "byte_builder.h"
#include "model/records/global_data_struct.h"
#include "model/records/json_values.h"
#include "model/records/rv_model_preset.h"
#include "sender_capture.h"

#include <gtest/gtest.h>

namespace {

// Builds exactly 48 bytes in record order, multi-byte values little-endian. The same byte 0xF6 is
// stored at run mode and at input level, so the test can show one read unsigned (246) and the
// other signed (246 - 256 = -10). The closing 999 sits where a second display time would be, and
// it must not override the 300 from the display block.
Bytes globalRecord() {
    return Bytes{}
        .int2(0x0203)  // version
        .u8(0xF6)      // run mode, unsigned
        .u8(80)
        .u8(1)
        .u8(1)
        .u8(2)  // master volume, move mute, link cab, USB device mode
        .u8(1)
        .u8(3)  // display language and theme
        .int1(-1)
        .int1(2)     // display mode
        .u8(7)       // display light
        .int2(300)   // display time
        .int1(0xF6)  // input level, signed: -10
        .u8(2)       // input mode
        .int1(1)
        .int1(0)  // no-cab model
        .int1(-3)
        .int1(4)  // record and output level
        .u8(1)    // record aux in
        .int1(1)
        .int1(-1)  // USB record mode
        .int1(0)
        .int1(2)  // EXP 2 mode
        .int1(1)
        .int1(2)
        .int1(3)
        .int1(4)
        .int1(5)
        .int1(6)
        .int1(7)
        .int1(-8)  // EXP 2 functions
        .int1(0)
        .int1(1)  // footswitch record mode
        .u8(200)  // group
        .int2(-1)
        .int2(0)
        .int2(15)
        .int2(16)  // MIDI channels
        .u8(1)
        .u8(2)       // MIDI in source, clock source
        .int2(999);  // repeats the display time
}

// A single-setting notice is a 4-byte little-endian sub-address followed by a 4-byte little-endian
// value. For example, single(0x0300, 70) gives 00 03 00 00 46 00 00 00.
Bytes single(int subAddress, std::int64_t value) {
    return Bytes{}.int4(subAddress).int4(value);
}

}  // namespace

TEST(GlobalRecord, ReadsEveryFieldWithItsSign) {
    const Bytes record = globalRecord();
    // The field offsets in the expectations below only hold if the builder produced exactly 48
    // bytes.
    ASSERT_EQ(record.size(), 48u);
    GlobalDataStruct g;
    ASSERT_TRUE(g.readGlobalRecord(record.data));
    // The version bytes 03 02 are read little-endian as 0x0203, and run mode reads 0xF6 unsigned
    // as 246.
    EXPECT_EQ(g.globalDataDevice, (GlobalDataDevice{0x0203, 246, 80, 1, 1, 2}));
    EXPECT_EQ(g.globalDataDisplay.displayLanguage, 1);
    EXPECT_EQ(g.globalDataDisplay.displayTheme, 3);
    EXPECT_EQ(g.globalDataDisplay.displayMode, (std::vector<int>{-1, 2}));
    EXPECT_EQ(g.globalDataDisplay.displayLight, 7);
    EXPECT_EQ(g.globalDataDisplay.displayTime, 300) << "from the display block";
    // Read signed, byte 0xF6 gives -10, unlike the unsigned run mode byte above.
    EXPECT_EQ(g.globalDataIO.inputLevel, -10);
    EXPECT_EQ(g.globalDataIO.inputMode, 2);
    EXPECT_EQ(g.globalDataIO.noCabModel, (std::vector<int>{1, 0}));
    EXPECT_EQ(g.globalDataUSBAudio.recLevel, -3);
    EXPECT_EQ(g.globalDataUSBAudio.outLevel, 4);
    EXPECT_EQ(g.globalDataUSBAudio.recAuxIn, 1);
    EXPECT_EQ(g.globalDataUSBAudio.recMode, (std::vector<int>{1, -1}));
    EXPECT_EQ(g.globalDataEXPs.exp2Mode, (std::vector<int>{0, 2}));
    EXPECT_EQ(g.globalDataEXPs.exp2FsFun, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, -8}));
    EXPECT_EQ(g.globalDataFS.recMode, (std::vector<int>{0, 1}));
    EXPECT_EQ(g.globalDataFS.group, 200);
    EXPECT_EQ(g.globalDataMIDI.channel, (std::vector<int>{-1, 0, 15, 16}));
    EXPECT_EQ(g.globalDataMIDI.inSource, 1);
    EXPECT_EQ(g.globalDataMIDI.clkSource, 2);
    // Not carried by the record.
    EXPECT_EQ(g.globalDataMIDI.clkOut, 0);
    EXPECT_EQ(g.globalDataUSBAudio.monitorLevel, 0);
    EXPECT_EQ(g.globalDataFS.fsFun.size(), 2u);
    EXPECT_EQ(g.globalDataDrum, GlobalDataDrum{});

    // A longer record is read for its first 48 bytes.
    GlobalDataStruct longer;
    // Five extra 0x11 bytes give 53 in all; they are ignored and the result equals the 48-byte
    // read.
    EXPECT_TRUE(longer.readGlobalRecord(Bytes{}.append(record).fill(5, 0x11).data));
    EXPECT_EQ(longer, g);
}

TEST(GlobalRecord, ShortRecordChangesNothing) {
    GlobalDataStruct g;
    Bytes record = globalRecord();
    // With 47 bytes the record is rejected whole, and no field is partly filled.
    record.data.pop_back();
    EXPECT_FALSE(g.readGlobalRecord(record.data));
    EXPECT_EQ(g, GlobalDataStruct{});
}

// Each sub-address maps to one field; a nonzero low byte picks a list element, as 0x2301 picks
// noCabModel[1].
TEST(GlobalSingleSetting, EachSubAddressSetsItsField) {
    struct Case {
        int subAddress;
        int value;
        // A captureless lambda converts to this plain function pointer, so the table needs no
        // std::function.
        int (*field)(const GlobalDataStruct&);
    };
    const Case cases[] = {
        {0x0100, 9, [](const GlobalDataStruct& g) { return g.globalDataDevice.version; }},
        {0x0200, 2, [](const GlobalDataStruct& g) { return g.globalDataDevice.runMode; }},
        {0x0300, 70, [](const GlobalDataStruct& g) { return g.globalDataDevice.masterVol; }},
        {0x0400, 1, [](const GlobalDataStruct& g) { return g.globalDataDevice.fxMoveMute; }},
        {0x0500, 1, [](const GlobalDataStruct& g) { return g.globalDataDevice.fxLinkCab; }},
        {0x1100, 1, [](const GlobalDataStruct& g) { return g.globalDataDisplay.displayLanguage; }},
        {0x1200, 2, [](const GlobalDataStruct& g) { return g.globalDataDisplay.displayTheme; }},
        {0x1400, 5, [](const GlobalDataStruct& g) { return g.globalDataDisplay.displayLight; }},
        {0x1500, 60, [](const GlobalDataStruct& g) { return g.globalDataDisplay.displayTime; }},
        {0x2100, -20, [](const GlobalDataStruct& g) { return g.globalDataIO.inputLevel; }},
        {0x2200, 2, [](const GlobalDataStruct& g) { return g.globalDataIO.inputMode; }},
        {0x2301, 1, [](const GlobalDataStruct& g) { return g.globalDataIO.noCabModel[1]; }},
        {0x3100, -5, [](const GlobalDataStruct& g) { return g.globalDataUSBAudio.recLevel; }},
        {0x3200, 6, [](const GlobalDataStruct& g) { return g.globalDataUSBAudio.outLevel; }},
        {0x3300, 1, [](const GlobalDataStruct& g) { return g.globalDataUSBAudio.recAuxIn; }},
        {0x3400, 1, [](const GlobalDataStruct& g) { return g.globalDataUSBAudio.recMode[0]; }},
        {0x3401, 1, [](const GlobalDataStruct& g) { return g.globalDataUSBAudio.recMode[1]; }},
        {0x4101, 2, [](const GlobalDataStruct& g) { return g.globalDataEXPs.exp2Mode[1]; }},
        {0x4200, 17, [](const GlobalDataStruct& g) { return g.globalDataEXPs.exp2FsFun[0]; }},
        {0x5100, 1, [](const GlobalDataStruct& g) { return g.globalDataFS.recMode[0]; }},
        {0x5101, 1, [](const GlobalDataStruct& g) { return g.globalDataFS.recMode[1]; }},
        {0x5200, 3, [](const GlobalDataStruct& g) { return g.globalDataFS.group; }},
        {0x6100, -1, [](const GlobalDataStruct& g) { return g.globalDataMIDI.channel[0]; }},
        {0x6103, 12, [](const GlobalDataStruct& g) { return g.globalDataMIDI.channel[3]; }},
        {0x6200, 1, [](const GlobalDataStruct& g) { return g.globalDataMIDI.inSource; }},
        {0x6300, 2, [](const GlobalDataStruct& g) { return g.globalDataMIDI.clkSource; }},
        {0x6400, 3, [](const GlobalDataStruct& g) { return g.globalDataMIDI.clkOut; }},
        {0x8100, 1, [](const GlobalDataStruct& g) { return g.globalDataDrum.drumState; }},
        {0x8300, 4, [](const GlobalDataStruct& g) { return g.globalDataDrum.drumstyle; }},
        {0x8500, 1, [](const GlobalDataStruct& g) { return g.globalDataDrum.drumSync; }},
        {0x8600, 55, [](const GlobalDataStruct& g) { return g.globalDataDrum.drumVol; }},
    };
    for (const Case& c : cases) {
        GlobalDataStruct g;
        // A null preset means there is no preset to update; these fields live only in the global
        // struct.
        auto result = g.applySingleSetting(single(c.subAddress, c.value).data, nullptr);
        EXPECT_TRUE(result.handled) << std::hex << c.subAddress;
        // The result echoes the sub-address it decoded, whether or not the setting was handled.
        EXPECT_EQ(result.subAddress, c.subAddress);
        EXPECT_EQ(c.field(g), c.value) << std::hex << c.subAddress;
        // Exactly that field changed.
        ASSERT_TRUE(
            g.applySingleSetting(single(c.subAddress, c.field(GlobalDataStruct{})).data, nullptr)
                .handled);
        EXPECT_EQ(g, GlobalDataStruct{}) << std::hex << c.subAddress;
    }
}

TEST(GlobalSingleSetting, ValuesOfTheDeviceModel) {
    GlobalDataStruct g;
    RvModelPreset preset;
    auto overload = g.applySingleSetting(single(0x0700, 2).data, &preset);
    EXPECT_EQ(overload.overloadState, 2);

    // 0x0800 marks the given preset as modified. With a null preset it is still handled and leaves
    // g unchanged.
    EXPECT_TRUE(g.applySingleSetting(single(0x0800, 1).data, &preset).handled);
    EXPECT_EQ(preset.isModified, 1);
    EXPECT_TRUE(g.applySingleSetting(single(0x0800, 0).data, nullptr).handled);
    EXPECT_EQ(g, GlobalDataStruct{});
}

// 0x8400 always sets drumBPM, but it copies the tempo into the preset only while drumSync is 1.
// With a null preset, the drum tempo still updates.
TEST(GlobalSingleSetting, DrumTempoMovesThePresetTempoOnlyWithSync) {
    GlobalDataStruct g;
    RvModelPreset preset;
    preset.scene.presetBPM = 90;
    g.applySingleSetting(single(0x8400, 100).data, &preset);
    EXPECT_EQ(g.globalDataDrum.drumBPM, 100);
    EXPECT_EQ(preset.scene.presetBPM, 90);

    g.globalDataDrum.drumSync = 1;
    g.applySingleSetting(single(0x8400, 110).data, &preset);
    EXPECT_EQ(preset.scene.presetBPM, 110);
    g.applySingleSetting(single(0x8400, 120).data, nullptr);
    EXPECT_EQ(g.globalDataDrum.drumBPM, 120);
}

TEST(GlobalSingleSetting, SpecialLayouts) {
    GlobalDataStruct g;
    // 0x8200 carries two 2-byte values: bytes 03 00 give style 3, and 01 00 give genre 1.
    g.applySingleSetting(Bytes{}.int4(0x8200).append(Bytes{0x03, 0x00, 0x01, 0x00}).data, nullptr);
    EXPECT_EQ(g.globalDataDrum.drumstyle, 3);
    EXPECT_EQ(g.globalDataDrum.drumGenre, 1);

    // The display mode takes every whole group of four bytes.
    g.applySingleSetting(Bytes{}.int4(0x1300).int4(2).int4(-1).int4(5).fill(3, 0).data, nullptr);
    EXPECT_EQ(g.globalDataDisplay.displayMode, (std::vector<int>{2, -1, 5}));
}

TEST(GlobalSingleSetting, UnhandledShortAndOutOfListRepliesChangeNothing) {
    // Each reply below is either outside the known sub-addresses or too short for its layout. Each
    // must be rejected while still reporting its sub-address.
    const Bytes cases[] = {
        single(0x0600, 1),
        single(0x4100, 1),
        single(0x4201, 1),
        single(0x7100, 1),
        Bytes{}.int4(0x0300).int2(5),     // value cut short
        Bytes{}.int4(0x8200).int2(3),     // style without genre
        Bytes{}.int4(0x1300).fill(3, 1),  // no whole group
        single(0x4202, 9),                // before the record: exp2FsFun has 2 entries
    };
    for (const Bytes& reply : cases) {
        GlobalDataStruct g;
        auto result = g.applySingleSetting(reply.data, nullptr);
        EXPECT_FALSE(result.handled);
        ASSERT_TRUE(result.subAddress.has_value()) << "the notice still has its sub-address";
        EXPECT_EQ(g, GlobalDataStruct{}) << std::hex << *result.subAddress;
    }
    GlobalDataStruct g;
    // Two bytes cannot hold even the 4-byte sub-address, so none is reported.
    EXPECT_FALSE(g.applySingleSetting(Bytes{0x00, 0x03}.data, nullptr).subAddress.has_value());
    // The footswitch settings 0x5300 and 0x5400 are known and kept nowhere.
    for (int sub : {0x5300, 0x5400}) {
        EXPECT_TRUE(g.applySingleSetting(single(sub, 1).data, nullptr).handled);
        EXPECT_EQ(g, GlobalDataStruct{});
    }
}

// After the record is read, exp2FsFun has 8 entries, so the 0x4202 notice that was rejected above
// now replaces index 2.
TEST(GlobalSingleSetting, IndexedEntryAfterTheRecord) {
    GlobalDataStruct g;
    ASSERT_TRUE(g.readGlobalRecord(globalRecord().data));
    EXPECT_TRUE(g.applySingleSetting(single(0x4202, 9).data, nullptr).handled);
    EXPECT_EQ(g.globalDataEXPs.exp2FsFun, (std::vector<int>{1, 2, 9, 4, 5, 6, 7, -8}));
}

TEST(GlobalDrumRecord, ReadsTheDrumSettings) {
    GlobalDataStruct g;
    RvModelPreset preset;
    preset.scene.presetBPM = 90;
    const Bytes off = Bytes{}.int2(1).int2(2).int2(3).append(Bytes{0x78, 0x00}).int1(0).int1(70);
    ASSERT_TRUE(g.readDrumRecord(off.data, &preset));
    EXPECT_EQ(g.globalDataDrum, (GlobalDataDrum{1, 120, 70, 0, 2, 3}));
    EXPECT_EQ(preset.scene.presetBPM, 90);

    Bytes on = off;
    on.data[8] = 1;
    // With byte 8 set to 1, the read copies the 120 tempo into the preset; the other fields read
    // as before.
    ASSERT_TRUE(g.readDrumRecord(on.data, &preset));
    EXPECT_EQ(preset.scene.presetBPM, 120);
    EXPECT_TRUE(g.readDrumRecord(on.data, nullptr));

    GlobalDataStruct fresh;
    // Nine bytes fall one short, so the read fails and the drum part stays at its defaults.
    EXPECT_FALSE(fresh.readDrumRecord(Bytes{}.fill(9, 1).data, &preset));
    EXPECT_EQ(fresh.globalDataDrum, GlobalDataDrum{});
}

TEST(GlobalWrites, SubAddressesAndMessages) {
    // The traced results fit base + (n + 1) x 0x100 + index. For example, 0x6000 + 1 x 0x100 + 3
    // gives 0x6103, 0x2000 + 3 x 0x100 + 1 gives 0x2301, and 0x0000 + 5 x 0x100 gives 0x0500.
    EXPECT_EQ(GlobalDataStruct::subAddressOf(0x6000, 0, 3), 0x6103);
    EXPECT_EQ(GlobalDataStruct::subAddressOf(0x2000, 2, 1), 0x2301);
    EXPECT_EQ(GlobalDataStruct::subAddressOf(0x0000, 4), 0x0500);

    SenderCapture capture;
    // A write goes to address 0x11000001 as type 18, with the sub-address under "type" and the
    // value under "value".
    EXPECT_TRUE(GlobalDataStruct::setGlobalValueFromSoftware(0x6000, 0, 5, 3));
    EXPECT_TRUE(GlobalDataStruct::setGlobalValueFromSoftware2(0x8200, 3 + 65536));
    ASSERT_EQ(capture.messages.size(), 2u);
    EXPECT_EQ(capture.messages[0].address, 0x11000001u);
    EXPECT_EQ(capture.messages[0].type, 18);
    EXPECT_EQ(capture.messages[0].params, (RvParamMap{{"type", RvMapDataEle::integer(0x6103)},
                                                      {"value", RvMapDataEle::integer(5)}}));
    EXPECT_EQ(capture.messages[1].params, GlobalDataStruct::singleSettingMap(0x8200, 65539));
}

// The record does not carry the clock outputs, so the load reads them along with it.
TEST(GlobalWrites, LoadReadsTheRecordAndTheClockOutputs) {
    SenderCapture capture;
    // Both messages are reads of type 17. The first, with no parameters, asks for the whole
    // record; the second asks for 0x6400, the clock output sub-address from the table above.
    ASSERT_TRUE(GlobalDataStruct::requestGlobalRecordReads());
    ASSERT_EQ(capture.messages.size(), 2u);
    EXPECT_EQ(capture.messages[0].address, 0x11000000u);
    EXPECT_EQ(capture.messages[0].type, 17);
    EXPECT_TRUE(capture.messages[0].params.empty());
    EXPECT_EQ(capture.messages[1].address, 0x11000001u);
    EXPECT_EQ(capture.messages[1].type, 17);
    EXPECT_EQ(capture.messages[1].params, (RvParamMap{{"type", RvMapDataEle::integer(0x6400)}}));
}

// toJson yields an ordered JSON object. Each value is a JSON text string rather than a nested
// object, and the drum part is absent.
TEST(GlobalJson, PartsAsTextsInOrder) {
    GlobalDataStruct g;
    const auto map = g.toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : map.items()) {
        keys.push_back(k);
        EXPECT_TRUE(v.is_string()) << k;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "globalDataDevice", "globalDataIO", "globalDataUSBAudio", "globalDataEXPs",
                        "globalDataFS", "globalDataMIDI", "globalDataDisplay"}));
    EXPECT_EQ(
        map["globalDataDevice"].get<std::string>(),
        R"({"version":0,"runMode":0,"masterVol":0,"fxMoveMute":0,"fxLinkCab":0,"usbDevMode":0})");
    EXPECT_EQ(map["globalDataIO"].get<std::string>(),
              R"({"inputMode":0,"inputLevel":0,"noCabModel":[0,0]})");
    EXPECT_EQ(map["globalDataUSBAudio"].get<std::string>(),
              R"({"recLevel":0,"outLevel":0,"monitorLevel":0,"recAuxIn":0,"recMode":[0,0]})");
    EXPECT_EQ(map["globalDataEXPs"].get<std::string>(), R"({"exp2Mode":[0,0],"exp2FsFun":[0,0]})");
    EXPECT_EQ(map["globalDataMIDI"].get<std::string>(),
              R"({"inSource":0,"clkSource":0,"clkOut":0,"channel":[0,0,0,0]})");
    EXPECT_EQ(
        map["globalDataDisplay"].get<std::string>(),
        R"({"displayLanguage":0,"displayTheme":0,"displayMode":[0,0],"displayLight":0,"displayTime":0})");
    const std::string fs = map["globalDataFS"].get<std::string>();
    EXPECT_EQ(fs.rfind(R"({"recMode":[0,0],"group":0,"fsFun":[[0,0,)", 0), 0u);
    EXPECT_NE(fs.find(R"("fsCtrlColor":[[0,0],[0,0],[0,0],[0,0],[0,0]]})"), std::string::npos);
}

// The drum part is not in the JSON, so fromJson gives the start drum values (tempo 120, volume 80)
// whatever the source held. The fields the record lacks, set below, must survive the round trip.
TEST(GlobalJson, RoundTripWithTheDefaultDrumPart) {
    GlobalDataStruct g;
    ASSERT_TRUE(g.readGlobalRecord(globalRecord().data));
    g.globalDataMIDI.clkOut = 3;
    g.globalDataUSBAudio.monitorLevel = 4;
    g.globalDataFS.fsFun[1][25] = 9;
    g.globalDataFS.fsCtrlColor[4] = {1, 2};
    g.globalDataDrum.drumBPM = 200;
    auto back = GlobalDataStruct::fromJson(g.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->globalDataDrum.drumBPM, 120);
    EXPECT_EQ(back->globalDataDrum.drumVol, 80);
    // With the drum part copied over, every other field must match. This includes the clock
    // output, monitor level, fsFun and fsCtrlColor values set above.
    back->globalDataDrum = g.globalDataDrum;
    EXPECT_EQ(*back, g);
}

TEST(GlobalJson, MalformedFormsGiveNoRecord) {
    const auto good = GlobalDataStruct{}.toJson();
    // Replaces one part's text in an otherwise valid form.
    auto withPart = [&](const char* part, const char* text) {
        auto m = good;
        m[part] = text;
        return m;
    };
    auto missing = good;
    missing.erase("globalDataMIDI");
    auto notText = good;
    notText["globalDataIO"] = GlobalDataIO{}.toMap();
    // Each case should be rejected: a missing part, a part given as an object, unparsable text, a
    // missing key, a string for an integer, fsFun not a list of lists, and 0.5 where an integer is
    // expected.
    const nlohmann::ordered_json cases[] = {
        missing,
        notText,
        withPart("globalDataIO", "not json"),
        withPart("globalDataIO", R"({"inputMode":0,"inputLevel":0})"),
        withPart("globalDataIO", R"({"inputMode":"0","inputLevel":0,"noCabModel":[0,0]})"),
        withPart("globalDataFS", R"({"recMode":[0,0],"group":0,"fsFun":[0],"fsCtrlColor":[]})"),
        withPart(
            "globalDataDevice",
            R"({"version":0.5,"runMode":0,"masterVol":0,"fxMoveMute":0,"fxLinkCab":0,"usbDevMode":0})"),
    };
    for (const auto& c : cases) EXPECT_FALSE(GlobalDataStruct::fromJson(c)) << c.dump();
    EXPECT_TRUE(GlobalDataStruct::fromJson(good));
}

TEST(GlobalShared, DroppedInstanceStartsAgainFromTheStartValues) {
    // The shared instance is held through a pointer that stays valid after the instance is
    // dropped.
    auto first = GlobalDataStruct::sharedInstance();
    first->globalDataDrum.drumBPM = 99;
    EXPECT_EQ(GlobalDataStruct::sharedInstance()->globalDataDrum.drumBPM, 99);
    GlobalDataStruct::dropSharedInstance();
    EXPECT_EQ(first->globalDataDrum.drumBPM, 99) << "a holder keeps a detached record";
    // After the drop, a new instance is made with the start tempo 120, not the 99 set above.
    EXPECT_EQ(GlobalDataStruct::sharedInstance()->globalDataDrum.drumBPM, 120);
    // The shared instance is dropped again, so later tests do not see the one made here.
    GlobalDataStruct::dropSharedInstance();
}
