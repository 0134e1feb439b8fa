/*
 * Checks that Protocol::save captures the whole pedal memory and that load either restores all of
 * it or refuses and changes nothing. The first test changes many areas before saving, then
 * compares the JSON a second instance saves and the replies it gives with those of the first. The
 * second test feeds load copies of the factory JSON, each with one field damaged.
 */
#include "pedal_test_support.h"

using namespace pedal_test;

namespace {

class StateTest : public PedalTest {};

TEST_F(StateTest, SavedMemoryComesBackWhole) {
    // Touches as many areas as possible before saving: current preset, an unsaved chain edit, a
    // move, a global, a write at 0x16000002, a user IR and a control setting.
    send(0x10000001, kWrite, hex("01 00 0A 01 07 00 00 00"));
    send(0x10000001, kWrite, hex("01 00 04 01 FF 00 09 01 00 00 00"));  // unsaved chain edit
    send(0x05000003, kWrite, cat({le32(2), le32(9)}));
    send(0x11000001, kWrite, cat({le32(0x6400), le32(2)}));
    send(0x16000002, kWrite, hex("0E 00 00 00 00 00 90 40"));
    // Three 32-bit fields, the name cab padded to 20 bytes, then 4096 data bytes.
    Bytes ir = cat({le32(1), le32(0), le32(0), Bytes{'c', 'a', 'b'}, Bytes(17, 0), Bytes(4096, 0x5A)});
    send(0x14000001, kWrite, ir);
    control("overload", {"2"});

    const auto saved = pedal.save();
    pedal::Protocol restored{"/nonexistent"};
    // The restored instance must save the identical JSON, so no field is lost on the way through
    // load.
    ASSERT_TRUE(restored.load(saved));
    EXPECT_EQ(restored.save(), saved);
    // And it answers as the first one did.
    for (auto [address, payload] : std::vector<std::pair<std::uint32_t, Bytes>>{
             {0x10000001, hex("00 00 0A 01")}, {0x10000000, le32(6)}, {0x11000001, hex("00 08 00 00")},
             {0x14000000, {}}, {0x16000000, {}}, {0x11000000, {}}}) {
        std::vector<pedal::Reply> a, b;
        pedal::Effects fx;
        pedal.handle(address, kRead, payload, a, fx);
        // Both instances get the same read, and their payloads must match.
        restored.handle(address, kRead, payload, b, fx);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].payload, b[0].payload) << std::hex << address;
    }
}

TEST_F(StateTest, ForeignOrDamagedStateIsRefusedAndTheFactorySetKept) {
    const auto factory = pedal.save();
    // Copies the factory JSON and applies one change, so each case differs from a valid state in
    // one field.
    auto damaged = [&](auto change) {
        auto j = factory;
        change(j);
        return j;
    };
    const nlohmann::json cases[] = {
        nlohmann::json::object(),
        nlohmann::json::array(),
        damaged([](auto& j) { j["format"] = "something-else"; }),
        damaged([](auto& j) { j["version"] = 2; }),
        damaged([](auto& j) { j["presets"].erase(0); }),
        damaged([](auto& j) { j["presets"][3]["name"] = "a name far too long"; }),
        damaged([](auto& j) { j["presets"][3]["id"] = 4; }),  // two presets with one id
        damaged([](auto& j) { j["presets"][3]["sequence"][0] = -1; }),  // a gap before a module
        damaged([](auto& j) { j["edit"]["slots"][0]["params"][2] = "x"; }),
        damaged([](auto& j) { j["current"] = 240; }),
        damaged([](auto& j) { j["globals"]["inputLevel"] = 1.5; }),
        damaged([](auto& j) { j["equaliser"]["values"].erase(0); }),
        damaged([](auto& j) { j["userIrs"][0]["data"] = "abc"; }),
    };
    // Selects preset 7 first, so a refused load that fell back to the factory state would show.
    send(0x10000001, kWrite, hex("01 00 0A 01 07 00 00 00"));
    const auto before = pedal.save();
    for (const auto& c : cases) EXPECT_FALSE(pedal.load(c)) << c.dump().substr(0, 80);
    EXPECT_EQ(pedal.save(), before);
}

}  // namespace
