/*
 * Drives the pedal protocol through the PedalTest fixture's send to check the preset list, each
 * preset's chunk stream, preset switching, edits of the current preset and renames of stored
 * slots. Reads at kData answer a preset's chunk stream after its echoed index. Commands at
 * kCommand carry a four-byte code before their 32-bit fields. An edit of the current preset is
 * echoed, and only an edit that finds the flag clear also pushes the modified flag at 0x11000001.
 * A switch pushes that flag cleared and drops the edits, and refused requests get no reply and
 * leave the saved state unchanged.
 */
#include "pedal_test_support.h"

#include <cmath>

using namespace pedal_test;

namespace {

constexpr std::uint32_t kCommand = 0x10000001;
constexpr std::uint32_t kData = 0x10000000;
// Payload of the modified flag when set: the four bytes 00 08 00 00, which the flag read below
// also sends as its request, then a 32-bit value of 1; a switch pushes the same key with value 0.
const Bytes kModifiedOn = hex("00 08 00 00 01 00 00 00");

class PresetsTest : public PedalTest {
protected:
    // Reads one preset at kData. The reply must echo the index as its first 32-bit word, which is
    // cut off so callers get the bare chunk stream.
    Bytes presetData(int index) {
        auto r = send(kData, kRead, le32(index));
        EXPECT_EQ(r.size(), 1u);
        EXPECT_EQ(readI32(r.at(0).payload, 0), index);
        return Bytes(r.at(0).payload.begin() + 4, r.at(0).payload.end());
    }
    Bytes list() { return send(kCommand, kRead, hex("00 00 0A 01")).at(0).payload; }
};

TEST_F(PresetsTest, ListHoldsIdsNamesAndStyles) {
    const Bytes l = list();
    // Layout of the list: a four-byte code, 240 ids of 4 bytes from offset 4, 240 names of 17
    // bytes from 964, and 240 styles of 10 bytes from 5044. So 4 + 960 = 964, 964 + 4080 = 5044
    // and 5044 + 2400 = 7444.
    ASSERT_EQ(l.size(), 7444u);
    EXPECT_EQ(Bytes(l.begin(), l.begin() + 4), hex("00 00 0A 01"));
    // Factory ids equal their index, so entry 5 holds id 5.
    EXPECT_EQ(readI32(l, 4 + 4 * 5), 5);
    EXPECT_EQ(fieldAt(l, 964 + 17 * 5, 17), "Silver Hum 1");
    EXPECT_EQ(fieldAt(l, 5044 + 10 * 5, 10), "Jazz");
    // Byte 16 of every 17-byte name must be zero, so a name uses at most 16 characters.
    for (int i = 0; i < 240; ++i) EXPECT_EQ(l[964 + 17 * i + 16], 0) << "name " << i << " has no terminator";
}

TEST_F(PresetsTest, PresetDataIsAChunkStream) {
    const Bytes stream = presetData(0);
    EXPECT_EQ(stream.size(), 1213u);
    // chunksByKind indexes the stream's chunk bodies by kind. Chunk 1 holds the name at 4 and the
    // style at 91, and chunk 4 starts with a 12-entry slot sequence padded with FF.
    auto chunks = chunksByKind(stream);
    EXPECT_EQ(chunks[0], hex("07 03 0C 00 05 01 0F"));
    EXPECT_EQ(fieldAt(chunks[1], 4, 17), "Amber Road 1");
    EXPECT_EQ(fieldAt(chunks[1], 91, 10), "Rock");
    ASSERT_EQ(chunks[4].size(), 72u);
    EXPECT_EQ(Bytes(chunks[4].begin(), chunks[4].begin() + 12), hex("00 01 02 03 04 05 06 FF FF FF FF FF"));
    EXPECT_EQ(Bytes(chunks[4].begin() + 12, chunks[4].begin() + 19), hex("00 03 04 05 08 09 0A"));
    ASSERT_EQ(chunks[5].size(), 738u);
    // Chunk 5 holds 12 slots of 15 floats, with slot s parameter p at 4 * (15 * s + p), so slot
    // 5's first parameter sits at 300. The 12 on flags follow at 720 = 12 * 15 * 4, then volume
    // and tempo as 16-bit little-endian values at 732 and 734.
    EXPECT_EQ(readF32(chunks[5], 4 * 15 * 5), 350.0f);           // slot 5 (delay) time
    EXPECT_EQ(chunks[5][720], 1);                                // slot 0 on
    EXPECT_EQ((Bytes{chunks[5][732], chunks[5][733]}), hex("32 00"));  // volume 50
    EXPECT_EQ((Bytes{chunks[5][734], chunks[5][735]}), hex("5A 00"));  // tempo 90
    EXPECT_EQ(chunks[7].size(), 91u);
    EXPECT_EQ(chunks[8].size(), 65u);
    // Index 240 is one past the last preset and a two-byte index is too short; neither gets any
    // reply.
    EXPECT_TRUE(send(kData, kRead, le32(240)).empty());
    EXPECT_TRUE(send(kData, kRead, hex("01 00")).empty());
}

TEST_F(PresetsTest, SwitchAnswersTheIndexThenTheModifiedFlag) {
    // Switch code 01 00 0A 01 with index 12 as a 32-bit little-endian value.
    auto r = send(kCommand, kWrite, hex("01 00 0A 01 0C 00 00 00"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].address, kCommand);
    EXPECT_EQ(r[0].payload, hex("01 00 0A 01 0C 00 00 00"));
    // The second reply clears the modified flag, because the switch loads the stored preset.
    EXPECT_EQ(r[1].address, 0x11000001u);
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 00 00 00 00"));
    EXPECT_TRUE(effects.stateChanged);
    // Reading the switch code answers the current index in the same layout as the write.
    EXPECT_EQ(send(kCommand, kRead, hex("01 00 0A 01")).at(0).payload, hex("01 00 0A 01 0C 00 00 00"));
    EXPECT_TRUE(send(kCommand, kWrite, hex("01 00 0A 01 F0 00 00 00")).empty());  // 240
    EXPECT_TRUE(send(kCommand, kWrite, hex("01 00 0A 01 FF FF FF FF")).empty());  // -1
}

// Every edit is echoed in its request layout; the first one also raises the modified flag.
TEST_F(PresetsTest, EditsAreEchoedInTheirRequestLayout) {
    const Bytes cases[] = {
        hex("01 00 02 01 01 00 00 00 03 00 00 00"),  // quick knob 1 -> slot 3
        hex("02 00 02 01 01 00 00 00 02 00 00 00"),  // quick knob 1 parameter 2
        hex("01 00 03 01 02 00 00 00 05 00 00 00"),  // footswitch C tap: LOOPER
        hex("02 00 03 01 00 00 00 00 08 00 00 00"),  // footswitch A hold: TapTempo
        hex("03 00 03 01 01 00 00 00 14 00 00 00"),  // pair B+C: Exp 1 A/B
        cat({hex("01 00 05 01 02 00 00 00 03 00 00 00"), hex("00 00 00 3F")}),  // slot 2 param 3 = 0.5
        hex("02 00 05 01 00 00 00 00 00 00 00 00"),  // slot 0 off
        hex("03 00 05 01 25 00 00 00"),              // volume 37
        cat({hex("02 00 07 01 01 00 00 00 02 00 00 00 03 00 00 00 00 00 00 00"), hex("00 00 00 00 00 00 C8 42")}),
        hex("03 00 07 01 01 00 00 00 02 00 00 00 00 00 20 41"),  // exp 1B column 2 min 10
        hex("04 00 07 01 01 00 00 00 02 00 00 00 00 00 B4 42"),  // max 90
        hex("01 00 08 01 02 00 00 00 04 00 00 00 01 00 00 00"),  // CTRL 3 toggles slot 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // A fresh Protocol per case makes every edit the first on its instance, so each one must
        // push the modified flag.
        pedal::Protocol fresh{"/nonexistent"};
        std::vector<pedal::Reply> out;
        pedal::Effects fx;
        fresh.handle(kCommand, kWrite, c, out, fx);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].address, kCommand);
        EXPECT_EQ(out[0].payload, c);
        EXPECT_EQ(out[1].payload, kModifiedOn);
        EXPECT_TRUE(fx.stateChanged);
    }
}

TEST_F(PresetsTest, EditsReachThePresetDataAndTheFlagIsPushedOnce) {
    // First edit, slot 2 parameter 3 set to 0.5, raises the flag; the volume edit that follows
    // finds it raised already.
    send(kCommand, kWrite, cat({hex("01 00 05 01 02 00 00 00 03 00 00 00"), hex("00 00 00 3F")}));
    auto r = send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));
    ASSERT_EQ(r.size(), 1u);  // already modified
    auto chunks = chunksByKind(presetData(0));
    // Slot 2 parameter 3 lies at 4 * (2 * 15 + 3) = 132 in chunk 5.
    EXPECT_EQ(readF32(chunks[5], 4 * (2 * 15 + 3)), 0.5f);
    EXPECT_EQ(chunks[5][732], 37);
    EXPECT_EQ(send(0x11000001, kRead, hex("00 08 00 00")).at(0).payload, kModifiedOn);
    // Another preset is read as stored; selecting a preset drops the edits.
    send(kCommand, kWrite, hex("01 00 0A 01 00 00 00 00"));
    // Selecting index 0 again reloads it from the store, so the volume falls back to 50.
    EXPECT_EQ(chunksByKind(presetData(0))[5][732], 50);
}

TEST_F(PresetsTest, RenameAndRestyleChangeTheStoredSlot) {
    // Rename code, slot index 5, then a 17-byte name field made of four letters and 13 zeros.
    auto r = send(kCommand, kWrite, cat({hex("01 00 01 01 05 00 00 00"), hex("4C 65 61 64"), Bytes(13, 0)}));
    ASSERT_EQ(r.size(), 1u);  // a slot's name is not an edit of the current preset
    EXPECT_EQ(r[0].payload, cat({hex("01 00 01 01 05 00 00 00"), hex("4C 65 61 64"), Bytes(13, 0)}));
    // The restyle code 04 00 01 01 takes a 10-byte style field, here four letters and 6 zeros.
    r = send(kCommand, kWrite, cat({hex("04 00 01 01 05 00 00 00"), hex("4A 61 7A 7A"), Bytes(6, 0)}));
    ASSERT_EQ(r.size(), 1u);
    const Bytes l = list();
    EXPECT_EQ(fieldAt(l, 964 + 17 * 5, 17), "Lead");
    EXPECT_EQ(fieldAt(l, 5044 + 10 * 5, 10), "Jazz");
}

TEST_F(PresetsTest, FootswitchResetAnswersTheLists) {
    // Changes footswitch C tap first, so the reset has something to undo. That edit already raised
    // the flag, so the reset is answered alone.
    send(kCommand, kWrite, hex("01 00 03 01 02 00 00 00 05 00 00 00"));
    auto r = send(kCommand, kWrite, hex("04 00 03 01"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("04 00 03 01 01 02 03 04 08 0C 0B 07 05 06 00 00 00 00 0C 08 0B"));
}

TEST_F(PresetsTest, PresetTempoMovesTheDrumTempoWhileSynced) {
    // Sets global 0x8500 to 1, the synced state in which the preset tempo must reach the drums.
    send(0x11000001, kWrite, cat({le32(0x8500), le32(1)}));
    auto r = send(kCommand, kWrite, cat({hex("04 00 05 01"), le32(100)}));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].payload, cat({hex("04 00 05 01"), le32(100)}));
    EXPECT_EQ(r[1].payload, kModifiedOn);
    // The third reply pushes global 0x8400 with the new tempo, in the same key-then-value layout
    // as the write above.
    EXPECT_EQ(r[2].payload, cat({le32(0x8400), le32(100)}));
    // Byte 6 of the state read at 0x13000000 holds the drum tempo.
    EXPECT_EQ(send(0x13000000, kRead, {}).at(0).payload[6], 100);
    // Clamped to the tempo range, and the echo says so.
    r = send(kCommand, kWrite, cat({hex("04 00 05 01"), le32(9999)}));
    // 9999 is clamped to the upper bound 300, and the echo carries the clamped value, not the
    // requested one.
    EXPECT_EQ(r.at(0).payload, cat({hex("04 00 05 01"), le32(300)}));
}

TEST_F(PresetsTest, MalformedAndRefusedEditsChangeNothing) {
    // A NaN parameter value must be refused like the malformed layouts; it is copied into four raw
    // bytes to append it.
    const float nan = std::nanf("");
    Bytes nanBytes(4);
    std::memcpy(nanBytes.data(), &nan, 4);
    const Bytes cases[] = {
        hex("01 00 02"),                              // short code
        hex("01 00 02 01 01 00 00 00"),               // missing value
        hex("01 00 02 01 03 00 00 00 01 00 00 00"),   // knob 3
        hex("01 00 03 01 07 00 00 00 01 00 00 00"),   // footswitch 7
        hex("03 00 03 01 03 00 00 00 01 00 00 00"),   // pair 3
        cat({hex("01 00 05 01 0B 00 00 00 00 00 00 00"), hex("00 00 80 3F")}),  // slot 11 not in the chain
        cat({hex("01 00 05 01 00 00 00 00 0F 00 00 00"), hex("00 00 80 3F")}),  // parameter 15
        cat({hex("01 00 05 01 00 00 00 00 00 00 00 00"), nanBytes}),
        cat({hex("01 00 05 01 FF FF FF FF 00 00 00 00"), hex("00 00 80 3F")}),  // nothing selected
        hex("02 00 05 01 00 00 00 00 02 00 00 00"),   // state 2
        hex("03 00 07 01 03 00 00 00 00 00 00 00 00 00 20 41"),  // pedal 3
        hex("01 00 08 01 05 00 00 00 00 00 00 00 01 00 00 00"),  // CTRL 5
        hex("01 00 08 01 00 00 00 00 0C 00 00 00 01 00 00 00"),  // slot 12
        cat({hex("01 00 01 01 05 00 00 00 41 80"), Bytes(15, 0)}),  // name byte 0x80
        cat({hex("01 00 01 01 F0 00 00 00 41"), Bytes(16, 0)}),     // index 240
        hex("01 00 01 01 05 00 00 00 41 42"),         // short name field
        hex("01 00 06 01 00 00 00 00"),               // a code this pedal does not know
        hex("01 00 04 01 FF 02 09"),                  // short chain edit
    };
    // Each case must leave the saved state exactly as before, not only go unanswered.
    const auto before = pedal.save();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        EXPECT_TRUE(send(kCommand, kWrite, c).empty());
        EXPECT_FALSE(effects.stateChanged);
    }
    EXPECT_EQ(pedal.save(), before);
}

}  // namespace
