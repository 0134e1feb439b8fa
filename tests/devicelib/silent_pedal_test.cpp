// A pedal that answers late or not at all: the pedal process suspended with SIGSTOP, as a hung
// or busy pedal is (or one stopped with Ctrl+Z in its terminal), and let go with SIGCONT.

#include "devicelib/link_fixture.h"

#include <signal.h>

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kGlobalRecord = 0x11000000;
// A write of an address the pedal knows nothing of: taken without an answer, noted in its
// journal.
constexpr std::uint32_t kUnknownWrite = 0x7F000001;

// The longest a call into the library may hold its caller here: far below any wait on the
// pedal, with room for a loaded machine.
constexpr auto kMoment = 150ms;

class SilentPedalTest : public LinkTest {
protected:
    void TearDown() override {
        resume();
        LinkTest::TearDown();
    }
    void suspend() {
        ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
        stopped = true;
    }
    void resume() {
        if (stopped) ::kill(pedal.pid(), SIGCONT);
        stopped = false;
    }
    // What the pedal received since the last look, one message a line, each ending with a
    // line break.
    std::string received() {
        std::string lines;
        EXPECT_TRUE(pedal.control({"received"}, &lines));
        while (lines.ends_with("\n\n")) lines.pop_back();
        return lines.starts_with("nothing received") ? std::string() : lines;
    }
    template <class F>
    static Clock::duration timed(F call) {
        const auto began = Clock::now();
        call();
        return Clock::now() - began;
    }
    bool stopped = false;
};

}  // namespace

TEST_F(SilentPedalTest, NoCallWaitsOnAStoppedPedalAndItIsFoundOnceItRuns) {
    suspend();
    // Far more scans than the pedal's queue of waiting connections holds, a tick between them.
    Clock::duration longest{};
    for (int i = 0; i < 40; ++i) {
        LibraryHost::forgetScan();
        longest = std::max(
            longest, timed([&] { host.scanInDevice("Velmora", &LibraryHost::onScanAnswer); }));
        longest = std::max(
            longest, timed([&] { host.scanOutDevice("Velmora", &LibraryHost::onScanAnswer); }));
        longest = std::max(longest, timed([&] { host.timerCallback(nullptr, 9); }));
        std::this_thread::sleep_for(20ms);
    }
    void* none = nullptr;
    longest = std::max(longest, timed([&] {
                           none = host.connectDevice(1, 2, LibraryHost::ownedText("97"),
                                                     &LibraryHost::onReceive, &LibraryHost::onState,
                                                     &LibraryHost::onSent);
                       }));
    EXPECT_EQ(none, nullptr);
    EXPECT_LT(longest, kMoment);
    // A stopped pedal is no pedal for the scan.
    EXPECT_TRUE(host.scanIn().empty());

    resume();
    EXPECT_EQ(host.scanIn(), std::vector<std::int32_t>{1});
    void* h = open(401);
    ASSERT_NE(h, nullptr);
    host.send(h, kGlobalRecord, {});
    EXPECT_TRUE(pump(401, [] { return !LibraryHost::replies.empty(); }));
}

TEST_F(SilentPedalTest, APedalSilentForUnderTwoSecondsStaysConnectedAndGetsWhatWasSent) {
    void* h = open(411);
    ASSERT_NE(h, nullptr);
    received();
    suspend();
    for (int i = 0; i < 20; ++i) host.send(h, kUnknownWrite, {std::uint8_t(i % 2)}, 18);
    std::this_thread::sleep_for(1500ms);
    const bool connectedWhileStopped = host.checkDeviceConnecting(h);
    resume();
    EXPECT_TRUE(connectedWhileStopped);
    host.send(h, kGlobalRecord, {});  // answered after everything sent before
    EXPECT_TRUE(pump(
        411, [] { return !LibraryHost::replies.empty(); }, 5s));
    EXPECT_TRUE(LibraryHost::states.empty());
    EXPECT_TRUE(host.checkDeviceConnecting(h));
    const std::string lines = received();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 21) << lines;
}

TEST_F(SilentPedalTest, APedalSilentForSecondsIsTakenForGoneAndCarriesOutNothingOfIt) {
    void* h = open(421);
    ASSERT_NE(h, nullptr);
    received();
    suspend();
    const auto began = Clock::now();
    for (int i = 0; i < 20; ++i) host.send(h, kUnknownWrite, {1}, 18);
    sendMoreThanTheSocketHolds(h);
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 6s));
    const auto noticed = Clock::now() - began;
    EXPECT_GE(noticed, 2500ms);
    EXPECT_LT(noticed, 5s);
    EXPECT_TRUE(pump(421, [] { return !LibraryHost::states.empty(); }));
    EXPECT_EQ(host.send(h, kUnknownWrite, {1}, 18), -1);
    EXPECT_LT(timed([&] { host.disConnectDevice(h); }), kMoment);
    handles.clear();

    resume();
    // The pedal serves on, and nothing that waited for it when it was given up reaches it.
    EXPECT_EQ(host.scanOut(), std::vector<std::int32_t>{2});
    void* again = open(422);
    ASSERT_NE(again, nullptr);
    host.send(again, kGlobalRecord, {});
    EXPECT_TRUE(pump(422, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(received(), "17 11000000\n");
}

TEST_F(SilentPedalTest, ADisconnectNeverWaitsAndWhatWasSentBeforeItReachesAPedalThatRuns) {
    void* h = open(431);
    ASSERT_NE(h, nullptr);
    received();
    for (int i = 0; i < 200; ++i) host.send(h, kUnknownWrite, {std::uint8_t(i % 2)}, 18);
    EXPECT_LT(timed([&] { host.disConnectDevice(h); }), kMoment);
    handles.clear();
    std::string lines;
    EXPECT_TRUE(waitFor([&] {
        lines += received();
        return std::count(lines.begin(), lines.end(), '\n') >= 200;
    }));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 200);

    void* stuck = open(432);
    ASSERT_NE(stuck, nullptr);
    suspend();
    sendMoreThanTheSocketHolds(stuck);
    EXPECT_LT(timed([&] { host.disConnectDevice(stuck); }), kMoment);
    handles.clear();
}

// A session closed while its pedal stalls, within the bound of a gone pedal, leaves what it sent
// to the pedal that runs again soon after; so does one closed after an idle spell.
// (What a settings window sent with the handle of a session given up is not carried out: the
// pedal sees that its owner hung up.)
TEST_F(SilentPedalTest, AClosingSessionLeavesWhatItSentToAPedalThatRunsAgainSoon) {
    void* h = open(441);
    ASSERT_NE(h, nullptr);
    received();
    std::this_thread::sleep_for(1500ms);  // idle, the keep-alive answered
    for (int i = 0; i < 5; ++i) host.send(h, kUnknownWrite, {1}, 18);
    host.disConnectDevice(h);
    handles.clear();
    std::string lines;
    EXPECT_TRUE(waitFor([&] {
        lines += received();
        return std::count(lines.begin(), lines.end(), '\n') >= 5;
    }));

    void* stalled = open(442);
    ASSERT_NE(stalled, nullptr);
    received();
    suspend();
    std::this_thread::sleep_for(2300ms);
    ASSERT_TRUE(host.checkDeviceConnecting(stalled));  // not taken for gone
    for (int i = 0; i < 5; ++i) host.send(stalled, kUnknownWrite, {1}, 18);
    host.disConnectDevice(stalled);
    handles.clear();
    std::this_thread::sleep_for(300ms);
    resume();
    lines.clear();
    EXPECT_TRUE(waitFor([&] {
        lines += received();
        return std::count(lines.begin(), lines.end(), '\n') >= 5;
    }));
    std::string five;
    for (int i = 0; i < 5; ++i) five += "18 7f000001 01\n";
    EXPECT_EQ(lines, five);
}
