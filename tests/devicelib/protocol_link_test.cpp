// The transport carrying the pedal's own answers: reads, pushes of test controls, the
// firmware-mode request and the memory kept across a restart.

#include "devicelib/link_fixture.h"

#include <algorithm>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Its reply carries a 48-byte payload, as the read test checks.
constexpr std::uint32_t kGlobalRecord = 0x11000000;
constexpr std::uint32_t kPresetCommand = 0x10000001;
// Request bytes for reading the current preset index; the matching reply starts with these same
// bytes and holds the index at byte 4.
const std::vector<std::uint8_t> kCurrentIndexRead{0x01, 0x00, 0x0A, 0x01};

// Reads a little-endian signed 32-bit value at offset 'at'; at() throws if fewer than four bytes
// remain. Example: bytes 25 00 00 00 give 37.
std::int32_t int4(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                     (std::uint32_t(b.at(at + 3)) << 24));
}

}  // namespace

class ProtocolLinkTest : public LinkTest {
protected:
    // The current preset index, read from the pedal.
    std::int32_t currentIndex(void* h, std::int64_t port) {
        // Cleared first, so a reply left by an earlier read or a push cannot be taken as this
        // answer.
        LibraryHost::replies.clear();
        host.send(h, kPresetCommand, kCurrentIndexRead);
        std::int32_t index = -1;
        pump(port, [&] {
            for (const auto& r : LibraryHost::replies)
                if (r.address == kPresetCommand && r.bytes.size() >= 8 &&
                    std::equal(kCurrentIndexRead.begin(), kCurrentIndexRead.end(), r.bytes.begin()))
                    index = int4(r.bytes, 4);
            // Stays -1 if no matching reply arrives within pump's 3 s, and the caller's comparison
            // then fails.
            return index >= 0;
        });
        return index;
    }
};

TEST_F(ProtocolLinkTest, ReadsArePostedWithTheirPayload) {
    void* h = open(401);
    ASSERT_NE(h, nullptr);
    host.send(h, kGlobalRecord, {});
    ASSERT_TRUE(pump(401, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(LibraryHost::replies[0].address, kGlobalRecord);
    EXPECT_EQ(LibraryHost::replies[0].bytes.size(), 48u);
}

TEST_F(ProtocolLinkTest, ControlPushesReachTheConnectedSessionAndTheMemorySurvivesARestart) {
    void* h = open(411);
    ASSERT_NE(h, nullptr);
    // The footswitch control makes the pedal push a preset reply to the connected session without
    // being asked.
    ASSERT_TRUE(pedal.control({"footswitch", "37"}));
    EXPECT_TRUE(pump(411, [] {
        for (const auto& r : LibraryHost::replies)
            if (r.address == kPresetCommand) return true;
        return false;
    }));
    EXPECT_EQ(currentIndex(h, 411), 37);
    EXPECT_TRUE(std::filesystem::exists(pedal.statePath()));

    pedal.kill();
    ASSERT_TRUE(pedal.start()) << pedal.log();
    void* again = open(412);
    ASSERT_NE(again, nullptr);
    // Reading 37 again after kill and start shows that the stored state survived the restart.
    EXPECT_EQ(currentIndex(again, 412), 37);
}

TEST_F(ProtocolLinkTest, FirmwareModeRequestDropsTheSessionAndThePedalAnswersTheProbe) {
    void* h = open(421);
    ASSERT_NE(h, nullptr);
    host.send(h, kProbe, {});
    // Sent with type 18 right after the probe; the session must drop and the probe must stay
    // unanswered.
    host.send(h, 0x0500000E, {}, 18);
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 1000ms));
    EXPECT_TRUE(pump(421, [] { return !LibraryHost::states.empty(); }));
    for (const auto& r : LibraryHost::replies) EXPECT_NE(r.address, kProbe);

    void* firmware = open(422);
    ASSERT_NE(firmware, nullptr);
    // Cleared so that only replies from the firmware-mode session count below.
    LibraryHost::replies.clear();
    host.send(firmware, kProbe, {});
    ASSERT_TRUE(pump(422, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(LibraryHost::replies[0].address, kProbe);
}
