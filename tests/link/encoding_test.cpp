/*
 * Checks how RvMessageManager::makeDataList turns an RvParamMap of typed elements into one flat
 * list of byte values. It also checks the integer and float helpers and the text form of an
 * element. The rules live in one static table of named cases, and each case is run through the
 * manager singleton. A mismatch reports the case name. Expected values are held as int64, so
 * charArray items outside 0..255, such as -1 and 300, can be expected exactly as they are passed.
 */
#include "common/usb_tools/rv_map_data_ele.h"
#include "common/usb_tools/rv_message_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::int64_t>;
using Ints = std::vector<std::int64_t>;
using Reals = std::vector<double>;

// Appends `zeros` zero values after `head`. For example, filled({5}, 9) gives ten values, 5
// followed by nine 0s, which is the layout of a positive 10-byte int.
Bytes filled(std::initializer_list<std::int64_t> head, std::size_t zeros) {
    Bytes b(head);
    b.insert(b.end(), zeros, 0);
    return b;
}

// One table row: the name printed when the row fails, the map to encode, and the exact list
// makeDataList must return.
struct Case {
    const char* name;
    RvParamMap map;
    Bytes expected;
};

// The table is built on the first call and shared by later calls.
const std::vector<Case>& cases() {
    // Worked rows: 0x10A0001 over 4 bytes is 01 00 0A 01, lowest byte first. -2 over 10 bytes is
    // FE followed by nine FF sign bytes. 0x12345 over 2 bytes keeps 45 23 and drops the 01. A
    // mismatched value kind or an unknown type adds nothing to the output.
    static const std::vector<Case> all = {
        {"int of 4 bytes, little-endian",
         {{"v", RvMapDataEle::integer(0x10A0001)}},
         {1, 0, 0x0A, 1}},
        {"int of 1 byte, negative", {{"v", RvMapDataEle::integer(-1, 1)}}, {0xFF}},
        {"int of 10 bytes fills with sign bytes",
         {{"v", RvMapDataEle::integer(-2, 10)}},
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int of 10 bytes, positive", {{"v", RvMapDataEle::integer(5, 10)}}, filled({5}, 9)},
        {"int of 2 bytes keeps the low bytes",
         {{"v", RvMapDataEle::integer(0x12345, 2)}},
         {0x45, 0x23}},
        {"int of 0 bytes is nothing", {{"v", RvMapDataEle::integer(7, 0)}}, {}},
        {"int holding a real is nothing", {{"v", RvMapDataEle{4, "int", 1.0}}}, {}},
        {"string of 16 bytes is zero-filled",
         {{"v", RvMapDataEle::text("abc", 16)}},
         filled({0x61, 0x62, 0x63}, 13)},
        {"string longer than its field is cut",
         {{"v", RvMapDataEle::text("ABCDEFGHIJKLMNOPQRST", 16)}},
         {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80}},
        {"string is cut inside a multi-byte character",
         {{"v", RvMapDataEle::text(QString::fromUtf8("a\xC3\xA9"), 2)}},
         {0x61, 0xC3}},
        {"string holding a number is nothing",
         {{"v", RvMapDataEle{10, "string", std::int64_t(3)}}},
         {}},
        {"charArray of 0 with an empty list is nothing",
         {{"data", RvMapDataEle::chars({}, 0)}},
         {}},
        {"charArray pads with zeros and passes items as they are",
         {{"v", RvMapDataEle::chars({1, -1, 300}, 5)}},
         {1, -1, 300, 0, 0}},
        {"charArray of reals drops the fraction",
         {{"v", RvMapDataEle{3, "charArray", Reals{1.9, -2.7, 255.5}}}},
         {1, -2, 255}},
        {"charArray reads only its length", {{"v", RvMapDataEle::chars({9, 8, 7}, 2)}}, {9, 8}},
        {"float 1.0", {{"v", RvMapDataEle::real(1.0)}}, {0x00, 0x00, 0x80, 0x3F}},
        {"float ignores its length",
         {{"v", RvMapDataEle{1, "float", -2.0}}},
         {0x00, 0x00, 0x00, 0xC0}},
        {"float is rounded to single precision",
         {{"v", RvMapDataEle::real(0.1)}},
         {0xCD, 0xCC, 0xCC, 0x3D}},
        {"int8Array keeps the low byte",
         {{"v", RvMapDataEle{3, "int8Array", Ints{263, -1, 2}}}},
         {7, 0xFF, 2}},
        {"int16Array of 4 bytes",
         {{"v", RvMapDataEle{4, "int16Array", Ints{1, -1}}}},
         {1, 0, 0xFF, 0xFF}},
        {"int16Array of 5 bytes takes one more item",
         {{"v", RvMapDataEle{5, "int16Array", Ints{1, 2, 3}}}},
         {1, 0, 2, 0, 3, 0}},
        {"intArray",
         {{"v", RvMapDataEle{8, "intArray", Ints{1, -2}}}},
         {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"intArray of 6 bytes takes two items",
         {{"v", RvMapDataEle{6, "intArray", Ints{1, 2}}}},
         {1, 0, 0, 0, 2, 0, 0, 0}},
        {"floatArray",
         {{"v", RvMapDataEle{8, "floatArray", Reals{1.0, -2.0}}}},
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}},
        {"array shorter than its length is zero-filled",
         {{"v", RvMapDataEle{6, "int16Array", Ints{1}}}},
         {1, 0, 0, 0, 0, 0}},
        {"unknown type is nothing", {{"v", RvMapDataEle{4, "double", 1.0}}}, {}},
        {"elements follow in insertion order with nothing between",
         {{"b", RvMapDataEle::integer(2, 1)},
          {"a", RvMapDataEle::integer(1, 2)},
          {"s", RvMapDataEle::text("x", 2)}},
         {2, 1, 0, 0x78, 0}},
    };
    // Every caller gets this same table.
    return all;
}

// EXPECT_EQ lets the loop go on after a failure, so every failing row is reported under its own
// name.
TEST(PayloadEncoding, EveryRuleOfTheTable) {
    for (const Case& c : cases()) {
        EXPECT_EQ(RvMessageManager::instance().makeDataList(c.map), c.expected) << c.name;
    }
}

TEST(PayloadEncoding, SettingAKeyAgainReplacesItInPlace) {
    RvParamMap map{{"a", RvMapDataEle::integer(1, 1)}, {"b", RvMapDataEle::integer(2, 1)}};
    // Setting "a" again replaces the value in place. The output is therefore 9 then 2, not 2 then
    // 9 as it would be if the key were appended at the end.
    map.set("a", RvMapDataEle::integer(9, 1));
    EXPECT_EQ(RvMessageManager::instance().makeDataList(map), (Bytes{9, 2}));
}

TEST(PayloadEncoding, IntegerAndFloatHelpers) {
    // Sign extension over an odd width: -1 across 9 bytes is nine 0xFF.
    EXPECT_EQ(RvMessageManager::coverIntToList(-1, 9), Bytes(9, 0xFF));
    Bytes lowest(7, 0);
    lowest.push_back(0x80);
    // INT64_MIN across 8 bytes is seven zero bytes and then 0x80, because only the sign bit of the
    // highest byte is set.
    EXPECT_EQ(RvMessageManager::coverIntToList(INT64_MIN, 8), lowest);
    // -1.0 in single precision is 0xBF800000, which is written lowest byte first as 00 00 80 BF.
    EXPECT_EQ(RvMessageManager::coverFloatTocharList(-1.0), (Bytes{0, 0, 0x80, 0xBF}));
}

TEST(PayloadEncoding, ElementText) {
    // The text form is "length: N --- type: T --- value: V". The integer and real helpers default
    // to a length of 4, reals print with one decimal place, and a charArray prints as a bracketed,
    // comma-separated list.
    EXPECT_EQ(RvMapDataEle::integer(7).toString(), "length: 4 --- type: int --- value: 7");
    EXPECT_EQ(RvMapDataEle::real(1.0).toString(), "length: 4 --- type: float --- value: 1.0");
    EXPECT_EQ(RvMapDataEle::text("ab", 16).toString(), "length: 16 --- type: string --- value: ab");
    EXPECT_EQ(RvMapDataEle::chars({1, 2}, 2).toString(),
              "length: 2 --- type: charArray --- value: [1, 2]");
}

}  // namespace
