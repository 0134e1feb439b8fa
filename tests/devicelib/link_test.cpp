/*
 * Drives the device library against a real pedal process over its socket and checks the link's
 * lifecycle: scanning, connecting, losing the pedal by kill, unplug or firmware mode, stalls while
 * the pedal is stopped, answers to a handle used from another process, and the pedal's test
 * controls and command-line errors. Each LinkTest case starts with the fixture's fresh pedal and
 * opens sessions through open(), so TearDown disconnects them. It reads what the library posts on
 * a session's port either raw with takePost or through pump, which dispatches each list to the
 * recording callbacks until a condition holds. Each session gets its own port number, so its posts
 * queue apart from those of every other session.
 */
#include "devicelib/link_fixture.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Lets the tests call PedalProcess::runProgram unqualified; the result is compared as an exit
// status, and output holds what the program printed.
int runProgram(std::vector<std::string> args, std::string& output) {
    return PedalProcess::runProgram(std::move(args), output);
}
}  // namespace

TEST_F(LinkTest, ScanAnswersThePedalsPorts) {
    // The pedal shows port 1 for input and port 2 for output, the pair that connect uses by
    // default (in=1, out=2); any other name matches nothing.
    EXPECT_EQ(host.scanIn(), std::vector<std::int32_t>{1});
    EXPECT_EQ(host.scanOut(), std::vector<std::int32_t>{2});
    EXPECT_TRUE(host.scanIn("Other pedal").empty());
    EXPECT_TRUE(host.scanOut("").empty());
}

TEST_F(LinkTest, WithoutAPedalScansAreEmptyAndConnectFails) {
    // Points the library at a socket file that no one listens on, so every scan must come back
    // empty and every connect must return null.
    setenv("VELMORA_PEDAL_SOCKET", (pedal.folder() + "/nobody.sock").c_str(), 1);
    EXPECT_TRUE(host.scanIn().empty());
    EXPECT_TRUE(host.scanOut().empty());
    // connectDevice is called directly with the pedal's own ports (1, 2), so only the absent
    // listener can make it fail; the text comes from ownedText because the library takes it over.
    EXPECT_EQ(host.connectDevice(1, 2, LibraryHost::ownedText("97"), &LibraryHost::onReceive,
                                 &LibraryHost::onState, &LibraryHost::onSent),
              nullptr);
    // A null handle reads as not connected, and a send on it returns -1 instead of an id.
    EXPECT_FALSE(host.checkDeviceConnecting(nullptr));
    EXPECT_EQ(host.send(nullptr, kProbe, {}), -1);
}

TEST_F(LinkTest, ConnectIssuesDistinctHandlesOnlyForThePedalsPorts) {
    void* a = open(101);
    void* b = open(102);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(host.checkDeviceConnecting(a));
    EXPECT_TRUE(host.checkDeviceConnecting(b));
    // Swapped ports (in=2, out=1) are refused while the pedal is up, so a handle is issued only
    // for the pedal's own input and output pair.
    EXPECT_EQ(host.connectDevice(2, 1, LibraryHost::ownedText("97"), &LibraryHost::onReceive,
                                 &LibraryHost::onState, &LibraryHost::onSent),
              nullptr);
    host.disConnectDevice(a);
    // Drops the first handle from the fixture's list so TearDown does not disconnect it a second
    // time.
    handles.erase(handles.begin());
    EXPECT_FALSE(host.checkDeviceConnecting(a));  // its token died with the session
}

TEST_F(LinkTest, KilledPedalFailsTheCheckAndARestartedOneConnectsAgain) {
    void* h = open(111);
    ASSERT_NE(h, nullptr);
    // No further send follows, so the check must turn false within a second from the lost pedal
    // alone.
    pedal.kill();
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 1000ms));
    // The reader reports the loss on the device's port as a state change.
    const Posted state = LibraryHost::takePost(111, 1000ms);
    // A state post has four values: kind 0, the state callback given at connect, the handle, and a
    // fourth value not checked here.
    ASSERT_EQ(state.size(), 4u);
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(state[1], reinterpret_cast<std::int64_t>(&LibraryHost::onState));
    EXPECT_EQ(state[2], reinterpret_cast<std::int64_t>(h));
    EXPECT_TRUE(host.scanIn().empty());

    // After a restart the same socket is served again, so the scan finds the input port and a
    // connect on a new port gets a live handle.
    ASSERT_TRUE(pedal.start()) << pedal.log();
    EXPECT_EQ(host.scanIn(), std::vector<std::int32_t>{1});
    void* again = open(112);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(host.checkDeviceConnecting(again));
}

// The pedal stops reading for longer than the library's send time-out while more is sent than
// its socket holds, as a pedal busy writing its memory on a loaded machine does.
TEST_F(LinkTest, APedalThatStopsReadingAWhileStaysConnectedAndAnswersAfterwards) {
    void* h = open(161);
    ASSERT_NE(h, nullptr);
    // SIGSTOP freezes the pedal without closing its socket, so the 4 MiB fills the socket buffer
    // and the library's writes then wait until their send time-out.
    ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
    sendMoreThanTheSocketHolds(h);
    std::this_thread::sleep_for(1500ms);  // several send time-outs, within the silence bound
    // Read before SIGCONT, so the value reflects the stopped period and not the resumed one.
    const bool connectedWhileStopped = host.checkDeviceConnecting(h);
    ASSERT_EQ(::kill(pedal.pid(), SIGCONT), 0);
    EXPECT_TRUE(connectedWhileStopped);
    host.send(h, 0x11000000, {});  // the global record, answered after everything sent before
    const auto answered = [] { return !LibraryHost::replies.empty(); };
    // The 10 s deadline leaves room for the pedal to work through the 4 MiB backlog before it
    // answers.
    EXPECT_TRUE(pump(161, answered, 10s));
    // No state post means the stall never reached the library as a disconnect.
    EXPECT_TRUE(LibraryHost::states.empty());
    EXPECT_TRUE(host.checkDeviceConnecting(h));
}

// Waiting on a pedal that stops reading delays neither a disconnect (beyond one send time-out)
// nor the notice of a pedal that is gone.
TEST_F(LinkTest, WhileAWriteWaitsADisconnectReturnsAndAKilledPedalIsNoticedAtOnce) {
    void* leaving = open(171);
    void* staying = open(172);
    ASSERT_NE(leaving, nullptr);
    ASSERT_NE(staying, nullptr);
    ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
    sendMoreThanTheSocketHolds(leaving);
    // Both sessions are backed up, so disconnecting one has to get past a write that is already
    // waiting on the stopped pedal.
    sendMoreThanTheSocketHolds(staying);
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    host.disConnectDevice(leaving);
    handles.erase(handles.begin());
    // 3 s is well above one send time-out, and the pedal is never resumed, so a disconnect that
    // waited for the pedal to read would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The pedal ends while still stopped, and the pending write on 'staying' must not delay
    // noticing that within a second.
    pedal.kill();
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(staying); }, 1000ms));
    EXPECT_TRUE(pump(172, [] { return !LibraryHost::states.empty(); }));
}

TEST_F(LinkTest, UnplugDropsTheSessionAndHidesThePedalUntilReplug) {
    void* h = open(121);
    ASSERT_NE(h, nullptr);
    // unplug is a pedal test control: the session drops, and the pedal then answers neither scans
    // nor connects until replug.
    ASSERT_TRUE(pedal.control({"unplug"}));
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 1000ms));
    EXPECT_TRUE(host.scanIn().empty());
    // open records the port before connecting, so TearDown still closes port 122 after this
    // connect fails.
    EXPECT_EQ(open(122), nullptr);
    ASSERT_TRUE(pedal.control({"replug"}));
    // After replug the output scan finds port 2 again and a new connect succeeds.
    EXPECT_EQ(host.scanOut(), std::vector<std::int32_t>{2});
    EXPECT_NE(open(123), nullptr);
}

TEST_F(LinkTest, ProbeIsSilentInNormalModeAndAnsweredThroughThePortInFirmwareMode) {
    void* normal = open(131);
    ASSERT_NE(normal, nullptr);
    // In normal mode the probe still gets a send id above 0; the pedal just does not answer it.
    const std::int32_t first = host.send(normal, kProbe, {});
    EXPECT_GT(first, 0);
    firmwareMode();
    // Entering firmware mode drops the session, as an unplug would.
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(normal); }, 1000ms));
    // The drop arrives as a state post, and no probe reply came while the pedal was in normal
    // mode.
    EXPECT_TRUE(pump(131, [] { return !LibraryHost::states.empty(); }));
    EXPECT_TRUE(LibraryHost::replies.empty());

    void* h = open(132);
    ASSERT_NE(h, nullptr);
    const std::int32_t id = host.send(h, kProbe, {});
    // Send ids keep growing across sessions: this handle's id exceeds the one the first session
    // got.
    EXPECT_GT(id, first);
    const Posted reply = LibraryHost::takePost(132, 3000ms);
    // A reply post has seven values: kind 1, onReceive, the handle, the address, the payload
    // buffer, its length (0 here) and a last value not checked.
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_EQ(reply[0], 1);
    EXPECT_EQ(reply[1], reinterpret_cast<std::int64_t>(&LibraryHost::onReceive));
    EXPECT_EQ(reply[2], reinterpret_cast<std::int64_t>(h));
    EXPECT_EQ(reply[3], kProbe);
    EXPECT_NE(reply[4], 0);  // a valid buffer even for an empty payload
    EXPECT_EQ(reply[5], 0);
    // dispatch calls the onReceive named in the list, and that call is what fills replies.
    LibraryHost::dispatch(reply);
    ASSERT_EQ(LibraryHost::replies.size(), 1u);
    EXPECT_EQ(LibraryHost::replies[0].handle, h);

    // Send-done notices come only inside the device's mode-0 tick.
    EXPECT_TRUE(LibraryHost::sentIds.empty());
    host.timerCallback(h, 0);
    // Only this session's send is reported; the id from the dropped normal-mode session never
    // appears.
    EXPECT_EQ(LibraryHost::sentIds, std::vector<std::int32_t>{id});
}

TEST_F(LinkTest, AnotherProcessSendsWithTheHandleAndTheAnswerReachesTheOwner) {
    firmwareMode();
    void* h = open(141);
    ASSERT_NE(h, nullptr);
    char hex[32];
    // The handle's value in hex is how the separate program names this session.
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(
                                              reinterpret_cast<std::uintptr_t>(h)));
    std::string output;
    // HANDLE_SENDER gets the handle and the probe address in hex and must exit 0 after sending.
    EXPECT_EQ(runProgram({HANDLE_SENDER, hex, "12000000"}, output), 0) << output;
    // The reply is posted on this process's port because the session was opened here, although
    // another process sent the probe.
    EXPECT_TRUE(pump(141, [] { return !LibraryHost::replies.empty(); })) << output;
    ASSERT_EQ(LibraryHost::replies.size(), 1u);
    EXPECT_EQ(LibraryHost::replies[0].address, kProbe);
    EXPECT_EQ(LibraryHost::replies[0].handle, h);
    // The sender's send-done notice stays in the sender's process.
    host.timerCallback(h, 0);
    EXPECT_TRUE(LibraryHost::sentIds.empty());
    EXPECT_TRUE(host.checkDeviceConnecting(h));  // the attached sender leaving ends nothing

    // A handle the pedal never issued sends nothing.
    EXPECT_EQ(runProgram({HANDLE_SENDER, "123456789abcdef", "12000000"}, output), 1);
    // For a handle it cannot attach with, the helper prints connected=0 and exits 1.
    EXPECT_NE(output.find("connected=0"), std::string::npos) << output;
}

TEST_F(LinkTest, ControlsDropAndDelayAnswers) {
    firmwareMode();
    void* h = open(151);
    ASSERT_NE(h, nullptr);
    // Three probes give two replies: drop makes the pedal withhold one answer to 0x12000000, and
    // delay 150 holds back the last answer by 150 ms, which pump waits out.
    ASSERT_TRUE(pedal.control({"drop", "0x12000000"}));
    host.send(h, kProbe, {});
    host.send(h, kProbe, {});
    ASSERT_TRUE(pedal.control({"delay", "150"}));
    host.send(h, kProbe, {});
    EXPECT_TRUE(pump(151, [] { return LibraryHost::replies.size() >= 2; }));
    std::this_thread::sleep_for(100ms);  // a third answer would be here by now
    // Nothing else is queued on the port either, so no reply is waiting undelivered.
    EXPECT_EQ(LibraryHost::pendingPosts(151), 0u);
    EXPECT_EQ(LibraryHost::replies.size(), 2u);

    std::string message;
    // Bad control arguments are refused with a message, and a non-numeric delay names the unit it
    // expects.
    EXPECT_FALSE(pedal.control({"delay", "soon"}, &message));
    EXPECT_NE(message.find("milliseconds"), std::string::npos) << message;
    EXPECT_FALSE(pedal.control({"drop"}, &message));
    EXPECT_FALSE(pedal.control({"no-such-control"}, &message));
    EXPECT_FALSE(message.empty());
}

TEST(PedalCommandLine, UnusableSocketPathsAndStateFilesExitWithAClearMessage) {
    PedalProcess::Options options;
    // With startNow off no pedal runs; the object serves for its folder and the program path.
    options.startNow = false;
    PedalProcess pedal(options);
    const std::string dir = pedal.folder();
    std::ofstream(dir + "/file") << "x";
    std::ofstream(dir + "/broken.json") << "{ not json";
    // Each case must exit 1 with one line containing its text; the 120-character name is longer
    // than a Unix socket path can hold (sun_path is 108 bytes on Linux).
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--socket", dir + "/missing/pedal.sock"}, "does not exist"},
        {{"--socket", dir + "/file/pedal.sock"}, "is not a folder"},
        {{"--socket", dir + "/" + std::string(120, 'a')}, "too long"},
        {{"--socket", dir + "/file"}, "is not a socket"},
        {{"--socket", dir + "/p.sock", "--state", dir + "/broken.json"}, "not valid JSON"},
        {{"--socket"}, "usage"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args{PedalProcess::program()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(runProgram(args, output), 1) << c.says;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        // Each error is exactly one line of output.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    std::string output;
    // control against a socket that no pedal serves fails with exit 1 and says so.
    EXPECT_EQ(runProgram({PedalProcess::program(), "control", "--socket", dir + "/none.sock",
                          "unplug"},
                         output),
              1);
    EXPECT_NE(output.find("no pedal answers"), std::string::npos) << output;
}
