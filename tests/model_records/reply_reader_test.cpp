/*
 * Checks the little-endian conversion helpers of RvBaseDefine and the sequential ReplyReader, with
 * inputs built by byte_builder's Bytes. Integers are signed and 1, 2 or 4 bytes wide, and a list
 * too short for its width gives no value. Floats are 4 bytes, and only the all-FF pattern is
 * turned into -1. Text fields end at the first zero byte and must be printable up to it.
 * ReplyReader consumes the same widths in order, and its first read past the end marks it failed
 * for good.
 */
#include "byte_builder.h"
#include "model/records/rv_base_define.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RvBaseDefine, IntegersAreSignedLittleEndian) {
    struct Case {
        Bytes bytes;
        int width;
        std::int64_t expected;
    };
    // 01 02 00 00 is 0x0201 = 513; the top byte's high bit gives the sign, so 00 00 00 80 is the
    // lowest 32-bit value.
    const Case cases[] = {
        {{0xFF, 0xFF}, 2, -1},
        {{0x00, 0x80}, 2, -32768},
        {{0x80}, 1, -128},
        {{0x7F}, 1, 127},
        {{0x01, 0x02, 0x00, 0x00}, 4, 513},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 4, 2147483647},
        {{0x00, 0x00, 0x00, 0x80}, 4, -2147483648LL},
    };
    for (const Case& c : cases) {
        auto v = RvBaseDefine::CoverCharListToInt(c.bytes.data, c.width);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
}

TEST(RvBaseDefine, ShortListGivesNoValue) {
    const Bytes three{0x01, 0x02, 0x03};
    // Each call needs more bytes than given: four for an int or a float, eight for a list of two
    // floats.
    EXPECT_FALSE(RvBaseDefine::CoverCharListToInt(three.data, 4));
    EXPECT_FALSE(RvBaseDefine::CoverCharListToFloat(three.data));
    EXPECT_FALSE(RvBaseDefine::CoverCharListToFloatList(Bytes{}.f32(1).data, 2));
}

TEST(RvBaseDefine, FloatsWithFillerAsMinusOne) {
    // Bytes are stored low first, so 00 00 80 3F is the float 1.0.
    EXPECT_EQ(*RvBaseDefine::CoverCharListToFloat(Bytes{0x00, 0x00, 0x80, 0x3F}.data), 1.0);
    EXPECT_EQ(*RvBaseDefine::CoverCharListToFloat(Bytes{0x00, 0x00, 0x80, 0xBF}.data), -1.0);
    EXPECT_EQ(*RvBaseDefine::CoverCharListToFloat(Bytes{0xFF, 0xFF, 0xFF, 0xFF}.data), -1.0);
    EXPECT_EQ(*RvBaseDefine::CoverCharListToFloat(Bytes{0x00, 0x00, 0x48, 0x42}.data), 50.0);
    // Any other NaN pattern stays a NaN.
    EXPECT_TRUE(std::isnan(*RvBaseDefine::CoverCharListToFloat(Bytes{}.f32Bits(0x7FC00001).data)));
    auto list =
        RvBaseDefine::CoverCharListToFloatList(Bytes{}.f32(2.5f).f32Bits(0xFFFFFFFF).data, 2);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<double>{2.5, -1.0}));
}

TEST(RvBaseDefine, SignedListsDropATrailingPartialGroup) {
    // 0xFB as a signed byte is -5.
    EXPECT_EQ(RvBaseDefine::CoverIntListToSigned(Bytes{0x05, 0xFB}.data, 1),
              (std::vector<int>{5, -5}));
    EXPECT_EQ(RvBaseDefine::CoverIntListToSigned(Bytes{0x01, 0x00, 0xFF, 0xFF}.data, 2),
              (std::vector<int>{1, -1}));
    // The trailing 0xFF lacks a partner byte and is dropped rather than failing the call.
    EXPECT_EQ(RvBaseDefine::CoverIntListToSigned(Bytes{0x01, 0x00, 0xFF}.data, 2),
              (std::vector<int>{1}));
}

TEST(RvBaseDefine, TextFields) {
    struct Case {
        Bytes bytes;
        const char* expected;
    };
    // A field gives text only if a zero byte ends it and every byte before that zero is printable;
    // bytes after the zero are ignored.
    const Case cases[] = {
        {Bytes{}.text("Clean", 6).fill(3, 0x99), "Clean"},
        {Bytes{}.text("", 17).text("X", 2), ""},  // starts with the terminator
        {Bytes{}.fill(17, 'A'), ""},              // no terminator
        {Bytes{'A', 'B', 0x80, 0x00}, ""},        // unprintable before the zero
        {Bytes{'A', 'B', 0x00, 0x80}, "AB"},      // unprintable after it
        {Bytes{}.fill(17, 0xFF), ""},             // filler
        {Bytes{}, ""},
        {Bytes{'~', 0x7F, 0x00}, "~\x7F"},  // 127 counts as printable
    };
    for (const Case& c : cases)
        EXPECT_EQ(RvBaseDefine::getDataString(c.bytes.data), QString::fromLatin1(c.expected));
}

TEST(RvBaseDefine, LowByte) {
    // Only the low byte is kept: 0x1234 gives 0x34, and -1 gives 0xFF.
    EXPECT_EQ(RvBaseDefine::CoverIntToList1(0x1234), (std::vector<std::uint8_t>{0x34}));
    EXPECT_EQ(RvBaseDefine::CoverIntToList1(-1), (std::vector<std::uint8_t>{0xFF}));
}

TEST(ReplyReader, ReadsInOrderAndStopsAtTheEnd) {
    // u8 and int1 read the same width: 0xF6 is 246 unsigned, and -10 is written as a signed byte.
    const Bytes reply = Bytes{}.u8(0xF6).int1(-10).int2(-2).int4(70000).f32(0.5f).text("Hi", 4);
    ReplyReader r(reply.data);
    EXPECT_EQ(*r.u8(), 246);
    EXPECT_EQ(*r.int1(), -10);
    EXPECT_EQ(*r.int2(), -2);
    EXPECT_EQ(*r.int4(), 70000);
    EXPECT_EQ(*r.f32(), 0.5);
    // A text field of width 4 holding "Hi" and its terminator consumes all four bytes.
    EXPECT_EQ(*r.text(4), "Hi");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);

    // A read past the end gives nothing, keeps the position and marks the reader failed.
    EXPECT_FALSE(r.int1());
    EXPECT_FALSE(r.ok());
    ReplyReader partial(Bytes{0x01, 0x02, 0x03}.data);
    // A four-byte read on three bytes fails without moving the position.
    EXPECT_FALSE(partial.int4());
    EXPECT_EQ(partial.position(), 0u);
    // The failure latches: a byte is still there, yet u8 gives nothing.
    EXPECT_FALSE(partial.u8()) << "a failed reader stays failed";
    // A reader given a second argument of 2 over a single byte starts out failed.
    EXPECT_FALSE(ReplyReader(Bytes{0x01}.data, 2).ok());
}
