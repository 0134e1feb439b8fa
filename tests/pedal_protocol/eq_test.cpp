/*
 * Tests the EQ addresses. 0x16000000 reads every value as 31 little-endian 32-bit words, one per
 * value number (124 bytes), with -1 in the numbers that hold nothing. 0x16000001 reads and writes
 * the on/off switch as a sub-address and a value. 0x16000002 writes one value as its number and a
 * float. Accepted writes echo their payload and set stateChanged, while refused ones get no reply
 * and change nothing.
 */
#include "pedal_test_support.h"

#include <cmath>

using namespace pedal_test;

namespace {

class EqTest : public PedalTest {};

// Word n of the block is value number n, so 124 bytes give numbers 0..30 and any write to 31
// (0x1F) has nothing to land in.
TEST_F(EqTest, AllValuesByNumberWithFillerInTheGaps) {
    auto r = send(0x16000000, kRead, {});
    ASSERT_EQ(r.size(), 1u);
    const auto& p = r[0].payload;
    ASSERT_EQ(p.size(), 124u);
    EXPECT_EQ(readF32(p, 4 * 1), 20.0f);      // low cut frequency
    EXPECT_EQ(readF32(p, 4 * 9), 0.7f);       // band 1 Q before its gain
    EXPECT_EQ(readF32(p, 4 * 16), 1600.0f);   // band 3 frequency
    EXPECT_EQ(readF32(p, 4 * 28), 20000.0f);  // high cut frequency
    for (int gap : {3, 4, 5, 6, 23, 24, 25, 26}) EXPECT_EQ(readI32(p, 4 * gap), -1) << gap;
}

TEST_F(EqTest, SwitchAndValuesAreEchoedAndKept) {
    EXPECT_EQ(send(0x16000001, kRead, hex("01 00 00 16")).at(0).payload, hex("01 00 00 16 00 00 00 00"));
    auto r = send(0x16000001, kWrite, hex("01 00 00 16 01 00 00 00"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("01 00 00 16 01 00 00 00"));
    EXPECT_TRUE(effects.stateChanged);

    // Number 0x0E is 14, so the 4.5 shows up again at word 14 of the full read.
    r = send(0x16000002, kWrite, hex("0E 00 00 00 00 00 90 40"));  // band 2 gain 4.5
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, 0x16000002u);
    EXPECT_EQ(r[0].payload, hex("0E 00 00 00 00 00 90 40"));
    EXPECT_EQ(readF32(send(0x16000000, kRead, {}).at(0).payload, 4 * 14), 4.5f);
}

TEST_F(EqTest, RefusedWrites) {
    // A NaN float is refused even though the number and length are valid.
    const float nan = std::nanf("");
    Bytes nanValue = hex("01 00 00 00 00 00 00 00");
    std::memcpy(nanValue.data() + 4, &nan, 4);
    const std::pair<std::uint32_t, Bytes> cases[] = {
        {0x16000002, hex("05 00 00 00 00 00 40 40")},  // number 5 holds nothing
        {0x16000002, hex("1F 00 00 00 00 00 40 40")},  // number 31
        {0x16000002, hex("01 00 00 00 00 00")},        // short
        {0x16000002, nanValue},
        {0x16000001, hex("01 00 00 16 02 00 00 00")},  // switch 2
        {0x16000001, hex("01 00 00 16")},
    };
    // The full block is compared afterwards to show that no refused write stored anything.
    const Bytes before = send(0x16000000, kRead, {}).at(0).payload;
    for (const auto& [address, payload] : cases) {
        EXPECT_TRUE(send(address, kWrite, payload).empty());
        EXPECT_FALSE(effects.stateChanged);
    }
    EXPECT_EQ(send(0x16000000, kRead, {}).at(0).payload, before);
}

}  // namespace
