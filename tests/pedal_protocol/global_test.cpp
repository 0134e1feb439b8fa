#include "pedal_test_support.h"

using namespace pedal_test;

namespace {

constexpr std::uint32_t kRecord = 0x11000000;
constexpr std::uint32_t kSetting = 0x11000001;
constexpr std::uint32_t kDrum = 0x13000000;

class GlobalTest : public PedalTest {};

TEST_F(GlobalTest, RecordIs48BytesWithTheFactorySettings) {
    auto r = send(kRecord, kRead, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, kRecord);
    ASSERT_EQ(r[0].payload.size(), 48u);
    const auto& p = r[0].payload;
    EXPECT_EQ(p[3], 80);                        // master volume
    EXPECT_EQ(p[12], p[46]);                    // display time, kept in both places
    EXPECT_EQ(p[13], p[47]);
    EXPECT_EQ((Bytes{p[40], p[41]}), hex("FF FF"));  // output channel TRS off
    EXPECT_FALSE(effects.stateChanged);
}

// A write is stored and echoed in its request layout; the next record carries it.
struct RecordCase {
    std::int32_t sub;
    std::int32_t value;
    std::int32_t echoed;  // clamped into the setting's range
    std::size_t offset;
    Bytes recordBytes;
};

TEST_F(GlobalTest, WritesAreEchoedAndShowInTheRecord) {
    const RecordCase cases[] = {
        {0x2100, -10, -10, 14, hex("F6")},   // input level, signed
        {0x2100, 99, 20, 14, hex("14")},     // clamped to +20
        {0x2200, 2, 2, 15, hex("02")},       // input mode
        {0x2301, 1, 1, 17, hex("01")},       // no-cab right
        {0x3200, -3, -3, 19, hex("FD")},     // output level
        {0x4202, 8, 8, 27, hex("08")},       // EXT FS 2 function
        {0x5101, 1, 1, 34, hex("01")},       // bank select mode
        {0x6103, -1, -1, 42, hex("FF FF")},  // output channel USB off
        {0x6101, 16, 16, 38, hex("10 00")},  // input channel USB
        {0x6300, 4, 4, 45, hex("04")},       // clock source
        {0x1500, 300, 300, 46, hex("2C 01")},  // display time, second copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        auto r = send(kSetting, kWrite, cat({le32(c.sub), le32(c.value)}));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].address, kSetting);
        EXPECT_EQ(r[0].payload, cat({le32(c.sub), le32(c.echoed)}));
        auto rec = send(kRecord, kRead, {})[0].payload;
        EXPECT_EQ(Bytes(rec.begin() + c.offset, rec.begin() + c.offset + c.recordBytes.size()), c.recordBytes);
    }
}

TEST_F(GlobalTest, ReadsOfSingleSettings) {
    // Clock out is not in the record, so the editor reads it on its own.
    send(kSetting, kWrite, cat({le32(0x6400), le32(3)}));
    auto r = send(kSetting, kRead, le32(0x6400));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("00 64 00 00 03 00 00 00"));
    EXPECT_FALSE(effects.stateChanged);

    r = send(kSetting, kRead, hex("00 08 00 00"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("00 08 00 00 00 00 00 00"));  // not modified

    // The display mode answers with both entries.
    send(kSetting, kWrite, cat({le32(0x1301), le32(2)}));
    r = send(kSetting, kRead, le32(0x1300));
    EXPECT_EQ(r.at(0).payload, hex("00 13 00 00 00 00 00 00 02 00 00 00"));
}

TEST_F(GlobalTest, DrumRecordAndStyleGenre) {
    auto r = send(kDrum, kRead, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("00 00 00 00 00 00 78 00 00 50"));  // 120 BPM, volume 80

    // Style 3, genre 1 travel as one value: the two 16-bit halves.
    r = send(kSetting, kWrite, hex("00 82 00 00 03 00 01 00"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, hex("00 82 00 00 03 00 01 00"));
    EXPECT_TRUE(effects.stateChanged);
    r = send(kDrum, kRead, {});
    EXPECT_EQ(r[0].payload, hex("00 00 01 00 03 00 78 00 00 50"));
}

TEST_F(GlobalTest, SyncKeepsPresetAndDrumTempoEqual) {
    // The current factory preset has its own tempo; turning sync on brings the drum to it.
    const int presetTempo = 90;  // preset 0 of the factory set
    auto r = send(kSetting, kWrite, cat({le32(0x8500), le32(1)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].payload, cat({le32(0x8500), le32(1)}));
    EXPECT_EQ(r[1].payload, cat({le32(0x8400), le32(presetTempo)}));

    // A drum tempo change moves the preset tempo too, which is an edit of the preset.
    r = send(kSetting, kWrite, cat({le32(0x8400), le32(140)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].payload, cat({le32(0x8400), le32(140)}));
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 01 00 00 00"));

    // Without sync the drum tempo stays alone.
    send(kSetting, kWrite, cat({le32(0x8500), le32(0)}));
    r = send(kSetting, kWrite, cat({le32(0x8400), le32(60)}));
    ASSERT_EQ(r.size(), 1u);
}

TEST_F(GlobalTest, UnknownShortAndReadOnlyChangeNothing) {
    const Bytes before = send(kRecord, kRead, {})[0].payload;
    EXPECT_TRUE(send(kSetting, kWrite, cat({le32(0x4300), le32(1)})).empty());  // no such setting
    EXPECT_TRUE(send(kSetting, kRead, le32(0x7100)).empty());
    EXPECT_TRUE(send(kSetting, kWrite, hex("00 21 00")).empty());               // short sub-address
    EXPECT_TRUE(send(kSetting, kWrite, hex("00 21 00 00 05 00")).empty());      // short value
    EXPECT_TRUE(send(kSetting, kWrite, cat({le32(0x0800), le32(1)})).empty());  // only the pedal sets it
    EXPECT_FALSE(effects.stateChanged);
    auto r = send(kSetting, kWrite, cat({le32(0x0100), le32(7)}));  // firmware version is read-only
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, cat({le32(0x0100), le32(0x0103)}));
    EXPECT_EQ(send(kRecord, kRead, {})[0].payload, before);
    EXPECT_TRUE(send(kRecord, 5, {}).empty());  // neither a read nor a write
}

}  // namespace
