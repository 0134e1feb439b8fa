/*
 * Tests Protocol::control, which runs named actions as if done on the pedal itself, taking string
 * arguments. The replies it pushes go to the command address 0x10000001 and the setting address
 * 0x11000001. Tests cover preset selection, overload, factory reset, module switching, chain
 * edits, knob assignments and raw pushes. BadControlsAreRefused checks that a bad name or argument
 * returns false with an error and no replies, and that the saved state does not change.
 */
#include "pedal_test_support.h"

using namespace pedal_test;

namespace {

constexpr std::uint32_t kCommand = 0x10000001;
constexpr std::uint32_t kSetting = 0x11000001;

class ControlsTest : public PedalTest {};

TEST_F(ControlsTest, FootswitchPushesTheNewIndexAndTheFlag) {
    // The edit raises the modified flag first, so the 0 pushed after the preset change shows that
    // the switch cleared it.
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));  // an unsaved edit
    auto r = control("footswitch", {"12"});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].address, kCommand);
    EXPECT_EQ(r[0].payload, hex("01 00 0A 01 0C 00 00 00"));
    EXPECT_EQ(r[1].address, kSetting);
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 00 00 00 00"));
}

TEST_F(ControlsTest, OverloadIsPushedWhenItChanges) {
    auto r = control("overload", {"1"});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, kSetting);
    EXPECT_EQ(r[0].payload, hex("00 07 00 00 01 00 00 00"));
    // The same value twice pushes nothing; only a change is sent.
    EXPECT_TRUE(control("overload", {"1"}).empty());
    EXPECT_EQ(send(kSetting, kRead, hex("00 07 00 00")).at(0).payload, hex("00 07 00 00 01 00 00 00"));
    EXPECT_EQ(control("overload", {"0"}).size(), 1u);
}

TEST_F(ControlsTest, FactoryResetPushesProgressAroundTheReset) {
    // The state is snapshotted before any change, so the reset must undo a preset change, a
    // parameter edit and an input level write.
    const auto factory = pedal.save();
    send(kCommand, kWrite, hex("01 00 0A 01 05 00 00 00"));
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));
    send(kSetting, kWrite, cat({le32(0x2100), le32(-7)}));
    auto r = control("factory-reset");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].address, 0x05000007u);
    EXPECT_EQ(r[0].payload, le32(0));
    EXPECT_EQ(r[1].address, 0x05000007u);
    EXPECT_EQ(r[1].payload, le32(100));
    EXPECT_EQ(r[2].payload, hex("01 00 0A 01 00 00 00 00"));
    EXPECT_EQ(r[3].payload, hex("00 08 00 00 00 00 00 00"));
    EXPECT_EQ(pedal.save(), factory);
}

TEST_F(ControlsTest, EditsMadeOnThePedal) {
    auto r = control("module-switch", {"1", "0"});
    ASSERT_EQ(r.size(), 2u);
    // The payload carries one state byte per slot 0..11: slot 1 is off, slots 0 and 2..6 are on,
    // and the empty slots 7..11 are 0.
    EXPECT_EQ(r[0].payload, hex("07 00 05 01 01 00 01 01 01 01 01 00 00 00 00 00"));
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 01 00 00 00"));

    r = control("chain-move", {"0", "2"});
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].payload.size(), 89u);
    EXPECT_EQ(Bytes(r[0].payload.begin(), r[0].payload.begin() + 16),
              hex("00 00 04 01 01 02 00 03 04 05 06 FF FF FF FF FF"));
    // Edits made on the pedal push the chain with added = 0xFF, since no slot was added.
    EXPECT_EQ(r[0].payload[88], 0xFF);

    r = control("chain-remove", {"0"});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Bytes(r[0].payload.begin(), r[0].payload.begin() + 16),
              hex("00 00 04 01 02 00 03 04 05 06 FF FF FF FF FF FF"));

    r = control("knobs", {"2", "3", "0.5", "5", "1", "60"});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("08 00 05 01 02 05 FF 03 01 FF 00 00 00 3F 00 00 70 42 00 00 00 00"));
    r = control("exp-knobs", {"2", "3", "1"});
    EXPECT_EQ(Bytes(r.at(0).payload.begin(), r.at(0).payload.begin() + 4), hex("09 00 05 01"));

    r = control("quick-knob", {"0", "4", "2"});
    ASSERT_EQ(r.size(), 1u);
    const auto& block = r[0].payload;
    // The quick-knob block is a fixed 160 bytes whatever the arguments.
    ASSERT_EQ(block.size(), 160u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 10), hex("04 00 04 01 04 0C FF 02 00 00"));
    EXPECT_EQ(block[10], 0xFF);  // first expression target, without the A/B mode byte

    // A raw push sends the given address and hex bytes as a reply with nothing added.
    r = control("push", {"0x11000001", "00", "41", "00", "00"});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, kSetting);
    EXPECT_EQ(r[0].payload, hex("00 41 00 00"));
}

TEST_F(ControlsTest, AModuleReplacedOnThePedalIsPushedNamingItsSlot) {
    // Position 1 holds slot 1 with model 402; another model of that module goes there with its
    // defaults, and the preset counts as edited.
    auto r = control("chain-replace", {"1", "3", "401"});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 01 00 00 00"));
    const auto& push = r[0].payload;
    ASSERT_EQ(push.size(), 89u);
    EXPECT_EQ(Bytes(push.begin(), push.begin() + 4), hex("00 00 04 01"));
    // Offset 4+12+1 is slot 1's entry in the module numbers that follow the header and the 12
    // sequence bytes.
    EXPECT_EQ(push[4 + 12 + 1], 3);                                             // slot 1's module
    EXPECT_EQ(Bytes(push.begin() + 28 + 4, push.begin() + 28 + 8), le32(401));  // its model
    EXPECT_EQ(push[88], 1);                                                     // the slot replaced
    const auto slot = pedal.save()["edit"]["slots"][1];
    EXPECT_EQ(slot["module"], 3);
    EXPECT_EQ(slot["fxid"], 401);
}

TEST_F(ControlsTest, BadControlsAreRefused) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"footswitch", {"240"}}, {"footswitch", {}}, {"footswitch", {"1x"}}, {"overload", {"3"}},
        {"module-switch", {"9", "1"}},  // no module at position 9
        {"chain-move", {"8", "0"}},     {"chain-remove", {"9"}},        {"knobs", {"11", "0", "1"}}, {"knobs", {"0", "15", "1"}},
        {"knobs", {"0", "1"}},          {"quick-knob", {"3", "0", "0"}}, {"push", {"zz"}},
        {"push", {"11000001", "100"}},  {"factory-reset", {"now"}},    {"unplug", {}},
        {"chain-replace", {"9", "3", "401"}},  // no module at position 9
        {"chain-replace", {"1", "15", "401"}}, {"chain-replace", {"1", "3"}},
    };
    // Refused controls must leave the whole saved state as it was, not just return false.
    const auto before = pedal.save();
    for (const auto& [name, args] : cases) {
        std::vector<pedal::Reply> out;
        std::string error;
        EXPECT_FALSE(pedal.control(name, args, out, error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(pedal.save(), before);
}

}  // namespace
