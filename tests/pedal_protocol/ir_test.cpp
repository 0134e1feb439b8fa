/*
 * Tests the user IR slots. 0x14000000 reads a 500-byte list whose names start at 160 in 17-byte
 * zero-terminated fields, one per slot 0..19, with slot n's sample byte count as the 32-bit word
 * at 4*n. 0x14000001 writes a slot's samples and name and is acknowledged at 0x14000003.
 * 0x14000002 renames a slot with a 16-byte name. Malformed writes get no reply and leave the list
 * unchanged.
 */
#include "pedal_test_support.h"

#include <numeric>

using namespace pedal_test;

namespace {

// An IR data message: slot, 0, checksum, 20-byte name, 4096 sample bytes.
Bytes irMessage(int slot, const std::string& name, bool rightChecksum = true) {
    // The name travels in a fixed 20-byte field, zero padded.
    Bytes nameField(name.begin(), name.end());
    nameField.resize(20, 0);
    Bytes data(4096);
    // The sample bytes follow i*7 truncated to 8 bits, so the checksum below depends on all 4096
    // of them.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const auto sum = [](const Bytes& b) { return std::accumulate(b.begin(), b.end(), 0u); };
    // The checksum is the plain byte sum of the slot word, the name field and the samples; the
    // false case adds 99.
    const unsigned checksum = sum(le32(slot)) + sum(nameField) + sum(data) + (rightChecksum ? 0 : 99);
    return cat({le32(slot), le32(0), le32(checksum), nameField, data});
}

class IrTest : public PedalTest {
protected:
    Bytes names() { return send(0x14000000, kRead, {}).at(0).payload; }
};

TEST_F(IrTest, NameListHasTwentyTerminatedNames) {
    const Bytes l = names();
    ASSERT_EQ(l.size(), 500u);
    EXPECT_EQ(fieldAt(l, 160, 17), "User IR 01");
    EXPECT_EQ(fieldAt(l, 160 + 17 * 19, 17), "User IR 20");
}

TEST_F(IrTest, DataWriteIsAcknowledgedAndNamesTheSlot) {
    auto r = send(0x14000001, kWrite, irMessage(3, "cab"));
    ASSERT_EQ(r.size(), 1u);
    // The acknowledgement comes at a different address from the write and carries only the slot
    // number.
    EXPECT_EQ(r[0].address, 0x14000003u);
    EXPECT_EQ(r[0].payload, hex("03 00 00 00"));
    EXPECT_TRUE(effects.stateChanged);
    const Bytes l = names();
    EXPECT_EQ(fieldAt(l, 160 + 17 * 3, 17), "cab");
    EXPECT_EQ(readI32(l, 4 * 3), 4096);
    // A checksum that also counted samples beyond the message is still accepted.
    r = send(0x14000001, kWrite, irMessage(4, "0123456789abcdef", false));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(fieldAt(names(), 160 + 17 * 4, 17), "0123456789abcdef");
}

TEST_F(IrTest, RenameIsStoredAndReadBack) {
    Bytes name(16, 0);
    std::string n = "Room Mic";
    std::copy(n.begin(), n.end(), name.begin());
    auto r = send(0x14000002, kWrite, cat({le32(2), name}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, 0x14000002u);
    EXPECT_EQ(fieldAt(names(), 160 + 17 * 2, 17), "Room Mic");
}

TEST_F(IrTest, MalformedWritesChangeNothing) {
    // The cases are one byte short, one byte too long, slot 20 (past 0..19), 0x80 in the name's
    // second byte, a rename of slot -1 and a rename with a 2-byte name.
    Bytes cut = irMessage(3, "cab");
    cut.pop_back();
    Bytes badName = irMessage(3, "cab");
    badName[13] = 0x80;
    const std::pair<std::uint32_t, Bytes> cases[] = {
        {0x14000001, cut},
        {0x14000001, cat({irMessage(3, "cab"), hex("00")})},
        {0x14000001, irMessage(20, "cab")},
        {0x14000001, badName},
        {0x14000002, cat({le32(-1), Bytes(16, 0x41)})},
        {0x14000002, cat({le32(2), hex("41 42")})},
    };
    const Bytes before = names();
    for (const auto& [address, payload] : cases) {
        EXPECT_TRUE(send(address, kWrite, payload).empty());
        EXPECT_FALSE(effects.stateChanged);
    }
    EXPECT_EQ(names(), before);
}

}  // namespace
