/*
 * Feeds device replies into the preset model through the fixture's reply helper. It checks which
 * records change, which notices are published and in what order, what is logged, which events are
 * raised, how the current preset is replaced, and how a factory reset reloads step by step. The
 * table-driven cases reset the model with cleanCacheAndLoad before each reply, so no case sees the
 * state left by another. The fixture collects published notices in `notices` and outgoing messages
 * in `sent`.
 */
#include "common/event_bus/global_event_bus.h"
#include "log_capture.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_dialogs.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"
#include "model_fixture.h"

#include <functional>

namespace {

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}
GlobalDataStruct& global() {
    return *GlobalDataStruct::sharedInstance();
}

// One reply case: a name shown through SCOPED_TRACE, the reply's address and bytes, the notices
// expected in order, and a check of the model afterwards.
struct ReplyCase {
    const char* name;
    std::uint32_t address;
    Bytes bytes;
    std::vector<std::int64_t> notices;
    std::function<void()> check;
};

}  // namespace

class DispatchTest : public ModelTest {};

TEST_F(DispatchTest, EachReplyUpdatesItsRecordThenAnnouncesSubCodeAndAddress) {
    // In a 48-byte global record, 0xF6 at index 2 is read unsigned as 246, and 0xF6 at index 14 is
    // read signed as -10.
    Bytes record(48, 0);
    record[2] = 0xF6;   // runMode, unsigned
    record[14] = 0xF6;  // inputLevel, signed
    Bytes eq;
    // 31 little-endian floats with values 0..30; the checks expect volume to read 30.0 and high
    // cut to read 28.0.
    for (int i = 0; i < 31; ++i) eq = eq + f32(static_cast<float>(i));
    // A drum reply is four 2-byte fields and then a sync byte and a volume byte, 10 bytes in all,
    // where 0x78 is 120 BPM. Replies to 0x11000001 begin with a 4-byte sub-code that is announced
    // before the address. A reply that is empty or only 9 bytes long leaves the loaded BPM of 120.
    const std::vector<ReplyCase> cases = {
        {"probe answer", 0x12000000, {1, 2, 3}, {0x12000000}, [] {}},
        {"drum settings, sync on",
         0x13000000,
         le(1, 2) + le(2, 2) + le(3, 2) + le(0x78, 2) + Bytes{1, 70},
         {0x13000000},
         [] {
             const auto& d = global().globalDataDrum;
             EXPECT_EQ(std::tuple(d.drumState, d.drumGenre, d.drumstyle, d.drumBPM, d.drumSync,
                                  d.drumVol),
                       std::tuple(1, 2, 3, 120, 1, 70));
             // With sync on, the preset's BPM follows the drum BPM.
             EXPECT_EQ(model().currentPreset->scene.presetBPM, 120);
         }},
        {"drum settings, sync off",
         0x13000000,
         le(0, 2) + le(0, 2) + le(0, 2) + le(90, 2) + Bytes{0, 80},
         {0x13000000},
         [] {
             EXPECT_EQ(global().globalDataDrum.drumBPM, 90);
             // With sync off, the drum BPM of 90 does not reach the preset, which keeps its loaded
             // 120.
             EXPECT_EQ(model().currentPreset->scene.presetBPM, 120);
         }},
        {"global record",
         0x11000000,
         record,
         {0x11000000},
         [] {
             EXPECT_EQ(global().globalDataDevice.runMode, 246);
             EXPECT_EQ(global().globalDataIO.inputLevel, -10);
         }},
        {"overload report",
         0x11000001,
         le(0x0700, 4) + le(1, 4),
         {0x0700, 0x11000001},
         [] { EXPECT_EQ(model().overloadState, 1); }},
        {"modified flag",
         0x11000001,
         le(0x0800, 4) + le(1, 4),
         {0x0800, 0x11000001},
         [] { EXPECT_EQ(model().currentPreset->isModified, 1); }},
        {"unhandled global setting",
         0x11000001,
         le(0x4100, 4) + le(1, 4),
         {0x4100, 0x11000001},
         [] {}},
        {"equaliser value",
         0x16000002,
         le(14, 4) + f32(4.5f),
         {0x16000002},
         [] { EXPECT_DOUBLE_EQ(RvGlobalEQModel::sharedInstance()->globalEQBand2Gain, 4.5); }},
        {"equaliser switch",
         0x16000001,
         le(0x16000001, 4) + le(1, 4),
         {0x16000001},
         [] { EXPECT_EQ(RvGlobalEQModel::sharedInstance()->globalEQSwitch, 1); }},
        {"equaliser values",
         0x16000000,
         eq,
         {0x16000000},
         [] {
             EXPECT_DOUBLE_EQ(RvGlobalEQModel::sharedInstance()->globalEQVolume, 30.0);
             EXPECT_DOUBLE_EQ(RvGlobalEQModel::sharedInstance()->globalEQHighCutFreq, 28.0);
         }},
        {"IR rename answer", 0x14000002, {0, 0, 0, 0}, {0x14000002}, [] {}},
        {"IR data answer", 0x14000001, {0, 0, 0, 0}, {0x14000001}, [] {}},
        {"save answer", 0x05000001, {0, 0, 0, 0}, {0x05000001}, [] {}},
        {"empty reply",
         0x13000000,
         {},
         {0x13000000},
         [] { EXPECT_EQ(global().globalDataDrum.drumBPM, 120); }},
        {"short drum reply",
         0x13000000,
         Bytes(9, 1),
         {0x13000000},
         [] { EXPECT_EQ(global().globalDataDrum.drumBPM, 120); }},
        {"short sub-command", 0x10000001, {1, 0}, {0x10000001}, [] {}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before every reply keeps each case independent of the others.
        cleanCacheAndLoad();
        reply(c.address, c.bytes);
        EXPECT_EQ(notices, c.notices);
        c.check();
    }
}

// Each reply logs its address. Unhandled addresses and sub-codes are logged under separate
// markers, and a 0x14000002 reply is not logged as unhandled.
TEST_F(DispatchTest, LogsEveryReplyAndWhatItDoesNotDecode) {
    loadCurrentPreset();
    LogCapture log;
    reply(0x14000001, {0, 0, 0, 0});
    reply(0x14000002, {0, 0, 0, 0});
    reply(0x11000001, le(0x4100, 4) + le(0, 4));
    reply(0x10000001, le(0x01060003, 4));
    reply(0x12000000, {9, 9, 9, 9});
    EXPECT_TRUE(log.has(QStringLiteral("analysisData：14000001")));
    EXPECT_TRUE(log.has(QStringLiteral("未处理的地址1:0x 14000001")));
    EXPECT_FALSE(log.has(QStringLiteral("未处理的地址1:0x 14000002")));
    EXPECT_TRUE(log.has(QStringLiteral("未处理的地址3:0x4100")));
    // The sub-code is printed in hex without leading zeros: 0x01060003 prints as 1060003.
    EXPECT_TRUE(log.has(QStringLiteral("未处理的地址2:0x1060003")));
    // The probe answer: only its first line, nothing decoded.
    EXPECT_TRUE(log.has(QStringLiteral("analysisData：12000000")));
    // The four 9 bytes of the probe answer would print as the sub-address 9090909, so its absence
    // shows they were not decoded.
    EXPECT_EQ(log.lines().filter("subAddr:9090909").size(), 0);
}

// Replies to 0x17000000 and 0x14000003 become operation events that carry all of the reply's
// bytes. A 0x10000002 reply becomes an export event whose first 4 bytes give the preset index, 17,
// and whose remaining bytes are the data.
TEST_F(DispatchTest, AcknowledgementsAndExportsBecomeEvents) {
    std::vector<RvOperateEvent> operations;
    std::vector<RvPresetExportEvent> exports;
    QObject listener;
    GlobalEventBus::instance().subscribe<RvOperateEvent>(
        &listener, [&](const RvOperateEvent& e) { operations.push_back(e); });
    GlobalEventBus::instance().subscribe<RvPresetExportEvent>(
        &listener, [&](const RvPresetExportEvent& e) { exports.push_back(e); });
    reply(0x17000000, le(0x05000005, 4) + Bytes{7});
    reply(0x14000003, {1, 2});
    reply(0x10000002, le(17, 4) + Bytes{5, 6, 7});
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0].code, 0x17000000);
    EXPECT_EQ(operations[0].data, le(0x05000005, 4) + Bytes{7});
    EXPECT_EQ(operations[1].code, 0x14000003);
    EXPECT_EQ(operations[1].data, (Bytes{1, 2}));
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].presetIndex, 17);
    EXPECT_EQ(exports[0].data, (Bytes{5, 6, 7}));
}

TEST_F(DispatchTest, PresetDataBecomesCurrentAndKeepsTheModifiedFlag) {
    loadCurrentPreset(3);
    ASSERT_TRUE(model().currentPreset);
    EXPECT_EQ(model().currentIndex, 3);
    EXPECT_EQ(model().currentPreset->info.name, "Clean");
    model().currentPreset->isModified = 1;

    // The first 4 bytes are the preset index and the rest is the preset stream. The parsed preset
    // becomes current, but the modified flag set before the reply survives.
    reply(0x10000000, le(7, 4) + defaultPresetStream("Lead"));
    EXPECT_EQ(model().currentIndex, 7);
    EXPECT_EQ(model().currentPreset->info.name, "Lead");
    EXPECT_EQ(model().currentPreset->isModified, 1);

    // A rejected stream, an index outside the list, a reply with the index and no preset
    // bytes, and replies too short for an index change nothing; each is still announced.
    const auto before = model().currentPreset;
    reply(0x10000000, le(9, 4) + chunk(10, {1, 2}));
    reply(0x10000000, le(240, 4) + defaultPresetStream("Other"));
    reply(0x10000000, le(9, 4));
    reply(0x10000000, {1});
    reply(0x10000000, {});
    EXPECT_EQ(model().currentPreset, before);
    EXPECT_EQ(model().currentIndex, 7);
    EXPECT_EQ(model().currentPreset->info.name, "Lead");
    EXPECT_EQ(model().currentPreset->slot.effectSlotSequence.size(), 12u);
    // One notice for the accepted reply plus five for the replies that changed nothing.
    EXPECT_EQ(notices, (std::vector<std::int64_t>(6, 0x10000000)));
}

TEST_F(DispatchTest, FactoryResetShowsTheWaitAndReloadsStepByStep) {
    QStringList dialog;
    RvModelDialogs::showLoading() = [&](const QString& t) { dialog << "show " + t; };
    RvModelDialogs::dismiss() = [&] { dialog << "dismiss"; };

    // Progress at 50 before a 0 shows nothing. 0 opens the loading dialog, and 100 dismisses it.
    reply(0x05000007, le(50, 4));
    EXPECT_TRUE(dialog.isEmpty());
    reply(0x05000007, le(0, 4));
    EXPECT_EQ(dialog, QStringList{QStringLiteral("show 恢复出厂设置")});
    reply(0x05000007, le(100, 4));
    EXPECT_EQ(dialog.last(), "dismiss");

    // Each read goes out only after the previous one has been answered.
    const std::vector<std::pair<std::uint32_t, Bytes>> answers = {
        {0x10000001, le(0x010A0000, 4) + Bytes(7440, 0)},
        {0x14000000, Bytes(500, 0)},
        {0x11000000, Bytes(48, 0)},
        {0x13000000, Bytes(10, 0)},
        {0x16000000, Bytes(124, 0)},
    };
    // Each answer must trigger exactly the next read, type 17, and nothing more. `sent` is cleared
    // before replying, so only the reads caused by that answer are counted.
    for (const auto& [address, answer] : answers) {
        ASSERT_FALSE(sent.empty()) << std::hex << address;
        EXPECT_EQ(sent[0].address, address);
        EXPECT_EQ(sent[0].type, 17);
        // The global record step also reads the clock-out setting, which the record lacks.
        const std::size_t expected = address == 0x11000000 ? 2 : 1;
        ASSERT_EQ(sent.size(), expected) << std::hex << address;
        if (expected == 2) {
            EXPECT_EQ(sent[1].payload, le(0x6400, 4));
        }
        sent.clear();
        reply(address, answer);
        // Answering the equaliser values sends one more read, for its switch.
        if (address == 0x16000000) {
            ASSERT_EQ(sent.size(), 1u);  // the equaliser's own read of its switch
            EXPECT_EQ(sent[0].address, 0x16000001u);
            sent.clear();
        }
    }
    // Once the last step is answered, no further read goes out.
    EXPECT_TRUE(sent.empty());
    // The dialog hooks are reset, so later tests do not call lambdas that capture this test's
    // locals.
    RvModelDialogs::showLoading() = {};
    RvModelDialogs::dismiss() = {};
}
