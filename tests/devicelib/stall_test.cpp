// A pedal that stalls for a moment: the pedal process held back with SIGSTOP for a given time
// and let go with SIGCONT, on an idle link and during a knob drag. A stall shorter than the
// bound of a gone pedal (3 s) never ends the session, and what was sent meanwhile is carried
// out once the pedal runs; a longer one is given up soon after the bound, counted from the
// moment the pedal stopped, and nothing sent after that moment is carried out. The same holds
// for a session that is closed during the stall.

#include "devicelib/link_fixture.h"
#include "wire/frame.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kGlobalRecord = 0x11000000;
// The bound of a gone pedal.
constexpr auto kSilentBound = 3000ms;
// A write of an address the pedal knows nothing of: taken without an answer, noted in its
// journal with its one byte, 00 before the stall and 01 during it.
constexpr std::uint32_t kUnknownWrite = 0x7F000001;
const std::string kDuringLine = "18 7f000001 01\n";

// A knob drag sends a change this often.
constexpr auto kDragStep = 20ms;
// The quiet before an idle stall: the last thing heard is the answer to a read this long before,
// the keep-alive not asked yet. Silence counted from the last thing heard gives the pedal up
// 2.1 s into the stall.
constexpr auto kQuietBefore = 900ms;

struct Stall {
    const char* name;
    bool dragging;
    std::chrono::milliseconds length;
};

void PrintTo(const Stall& s, std::ostream* out) {
    *out << s.name;
}

class StallTest : public LinkTest, public ::testing::WithParamInterface<Stall> {
protected:
    // The library's housekeeping tick, every 20 ms on a thread of its own, as the editor's
    // thread gives it.
    void SetUp() override {
        LinkTest::SetUp();
        ticker_ = std::thread([this] {
            while (!stopTicking_) {
                host.timerCallback(nullptr, 9);
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    void TearDown() override {
        if (stopped_) ::kill(pedal.pid(), SIGCONT);
        stopTicking_ = true;
        ticker_.join();
        LinkTest::TearDown();
    }
    // What the pedal received since the last look, one message a line.
    std::string received() {
        std::string lines;
        EXPECT_TRUE(pedal.control({"received"}, &lines));
        return lines.starts_with("nothing received") ? std::string() : lines;
    }
    static long count(const std::string& lines, const std::string& line) {
        long n = 0;
        for (auto at = lines.find(line); at != std::string::npos; at = lines.find(line, at + 1))
            ++n;
        return n;
    }
    void stop() {
        ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
        stopped_ = true;
    }
    void letGo() {
        ::kill(pedal.pid(), SIGCONT);
        stopped_ = false;
    }
    bool stopped_ = false;
    std::atomic<bool> stopTicking_{false};
    std::thread ticker_;
};

}  // namespace

TEST_P(StallTest, IsGoneOnlyPastTheBoundCountedFromTheStall) {
    const Stall stall = GetParam();
    const bool gone = stall.length > kSilentBound;
    void* h = open(601);
    ASSERT_NE(h, nullptr);
    host.send(h, kGlobalRecord, {});
    ASSERT_TRUE(pump(601, [] { return !LibraryHost::replies.empty(); }));
    if (stall.dragging) {
        for (auto until = Clock::now() + 1s; Clock::now() < until;) {
            host.send(h, kUnknownWrite, {0}, 18);
            std::this_thread::sleep_for(kDragStep);
        }
    } else {
        std::this_thread::sleep_for(kQuietBefore);
    }
    received();

    stop();
    const auto began = Clock::now();
    long sentDuring = 0;
    std::optional<Clock::duration> givenUpAfter;
    while (Clock::now() - began < stall.length) {
        if (!host.checkDeviceConnecting(h)) {
            givenUpAfter = Clock::now() - began;
            break;
        }
        if (stall.dragging && host.send(h, kUnknownWrite, {1}, 18) > 0) ++sentDuring;
        std::this_thread::sleep_for(kDragStep);
    }
    if (!gone) {
        letGo();
        EXPECT_FALSE(givenUpAfter)
            << "given up after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*givenUpAfter).count()
            << " ms";
        // A read sent after the stall is answered after everything sent during it.
        LibraryHost::replies.clear();
        host.send(h, kGlobalRecord, {});
        EXPECT_TRUE(pump(
            601, [] { return !LibraryHost::replies.empty(); }, 5s));
        EXPECT_TRUE(host.checkDeviceConnecting(h));
        EXPECT_TRUE(LibraryHost::states.empty());
        EXPECT_EQ(count(received(), kDuringLine), sentDuring);
        return;
    }
    // Held back until it is given up (the verdict may come after the stall's own length).
    if (!givenUpAfter && waitFor([&] { return !host.checkDeviceConnecting(h); }, 5s))
        givenUpAfter = Clock::now() - began;
    letGo();
    ASSERT_TRUE(givenUpAfter);
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(*givenUpAfter);
    // At the bound or later (a question asked a moment before the stall counts from then; on a
    // loaded machine the pedal may not have read it yet when it stopped), and soon after it: a
    // question is asked a quarter second after the last answer, and a loaded machine's threads
    // wake late.
    EXPECT_GE(after, kSilentBound - 200ms);
    EXPECT_LT(after, kSilentBound + 750ms);
    EXPECT_TRUE(pump(601, [] { return !LibraryHost::states.empty(); }));
    host.disConnectDevice(h);
    handles.clear();
    // Nothing sent during the stall reaches the pedal, which serves on.
    void* again = open(602);
    ASSERT_NE(again, nullptr);
    LibraryHost::replies.clear();
    host.send(again, kGlobalRecord, {});
    EXPECT_TRUE(pump(602, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(count(received(), kDuringLine), 0);
}

INSTANTIATE_TEST_SUITE_P(
    IdleAndDragging, StallTest,
    ::testing::Values(Stall{"idle_1500ms", false, 1500ms}, Stall{"idle_2400ms", false, 2400ms},
                      Stall{"idle_3500ms", false, 3500ms}, Stall{"idle_5000ms", false, 5000ms},
                      Stall{"dragging_1500ms", true, 1500ms},
                      Stall{"dragging_2400ms", true, 2400ms},
                      Stall{"dragging_3500ms", true, 3500ms},
                      Stall{"dragging_5000ms", true, 5000ms}),
    [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });

namespace {

// The sockets this process holds open.
int openSockets() {
    int sockets = 0;
    const std::filesystem::path fds = "/proc/self/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with("socket:")) ++sockets;
    }
    return sockets;
}

class ClosedInAStallTest : public StallTest {};

}  // namespace

// A session closed during a stall, what it sent just before on its way: its close waits for a
// pedal that runs again under the bound, which then carries all of it out, and lets go of its
// connection soon after; past the bound it gives the pedal up as an open session does, at the
// same moment, and nothing of it is carried out.
TEST_P(ClosedInAStallTest, WaitsForAPedalThatOnlyStallsAndNoLonger) {
    const Stall stall = GetParam();
    const bool gone = stall.length > kSilentBound;
    void* h = open(621);
    ASSERT_NE(h, nullptr);
    std::this_thread::sleep_for(kQuietBefore);
    received();
    const int linked = openSockets();

    stop();
    const auto began = Clock::now();
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 5; ++i) host.send(h, kUnknownWrite, {1}, 18);
    host.disConnectDevice(h);
    handles.clear();
    std::optional<Clock::duration> letGoAfter;
    while (Clock::now() - began < stall.length + 3s) {
        if (!letGoAfter && openSockets() < linked) letGoAfter = Clock::now() - began;
        if (stopped_ && Clock::now() - began >= stall.length) letGo();
        if (letGoAfter && !stopped_) break;
        std::this_thread::sleep_for(10ms);
    }
    letGo();
    ASSERT_TRUE(letGoAfter);
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(*letGoAfter);
    std::string lines;
    if (!gone) {
        EXPECT_GE(after, stall.length);
        EXPECT_LT(after, stall.length + 1s);
        EXPECT_TRUE(waitFor([&] {
            lines += received();
            return count(lines, kDuringLine) >= 5;
        }));
        EXPECT_EQ(count(lines, kDuringLine), 5);
        return;
    }
    EXPECT_GE(after, kSilentBound - 200ms);
    EXPECT_LT(after, kSilentBound + 750ms);
    // The pedal serves on, and carries out nothing of the connection it was given up on.
    void* again = open(622);
    ASSERT_NE(again, nullptr);
    LibraryHost::replies.clear();
    host.send(again, kGlobalRecord, {});
    EXPECT_TRUE(pump(622, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(count(received(), kDuringLine), 0);
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, ClosedInAStallTest,
                         ::testing::Values(Stall{"closed_in_2400ms", false, 2400ms},
                                           Stall{"closed_in_5000ms", false, 5000ms}),
                         [](const ::testing::TestParamInfo<Stall>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// A pedal that opens the session, then reads what it is sent slowly, a little at a time, for a
// while, and then reads nothing more; it never answers anything, the keep-alive included.
class SlowReader {
public:
    SlowReader(std::string path, std::chrono::milliseconds readFor)
        : path_(std::move(path)), readFor_(readFor) {
        listenFd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
        bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowReader() {
        stop_ = true;
        shutdown(listenFd_, SHUT_RDWR);
        thread_.join();
        close(listenFd_);
        unlink(path_.c_str());
    }
    // When it read for the last time.
    Clock::time_point stoppedReading() const { return stoppedReading_.load(); }

private:
    void serve() {
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) return;
        std::uint8_t buffer[32768];
        [[maybe_unused]] auto n = recv(fd, buffer, 256, 0);  // the open
        const auto opened = wire::encodeFrame(wire::Kind::Opened,
                                              std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4, 3, 2});
        n = send(fd, opened.data(), opened.size(), MSG_NOSIGNAL);
        const auto until = Clock::now() + readFor_;
        while (!stop_ && Clock::now() < until) {
            std::this_thread::sleep_for(50ms);
            n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            stoppedReading_ = Clock::now();
        }
        while (!stop_) std::this_thread::sleep_for(20ms);
        close(fd);
    }
    std::string path_;
    std::chrono::milliseconds readFor_;
    int listenFd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<Clock::time_point> stoppedReading_{Clock::now()};
    std::thread thread_;
};

}  // namespace

// A pedal that reads a long queue slowly and answers nothing meanwhile is there: it is given up
// only once it has taken nothing for the bound.
TEST_F(LinkTest, APedalReadingALongQueueSlowlyIsKeptUntilItStopsReading) {
    const std::string path = pedal.folder() + "/slow.sock";
    setenv("VELMORA_PEDAL_SOCKET", path.c_str(), 1);
    SlowReader slow(path, 5s);
    void* h = open(611);
    ASSERT_NE(h, nullptr);
    sendMoreThanTheSocketHolds(h);
    const auto began = Clock::now();
    while (Clock::now() - began < 5s) {
        ASSERT_TRUE(host.checkDeviceConnecting(h))
            << "given up after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()
            << " ms of slow reading";
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 5s));
    const auto after = Clock::now() - slow.stoppedReading();
    EXPECT_GE(after, kSilentBound - 300ms);
    EXPECT_LT(after, kSilentBound + 700ms);
}
