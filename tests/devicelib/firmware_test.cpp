#include "devicelib/link_fixture.h"
#include "support/hang_guard.h"

#include <signal.h>

#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string writeImage(const std::string& folder, std::size_t size) {
    const std::string path = folder + "/firmware.bin";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
    return path;
}

bool finished() {
    return !LibraryHost::progress.empty() && LibraryHost::progress.back()[0] != 1;
}

}  // namespace

class FirmwareTest : public LinkTest {
protected:
    // Ticks the device in mode 2 (every few ms instead of 500) and hands out the posts.
    bool runTransfer(void* h, std::int64_t port) {
        return pump(
            port,
            [&] {
                host.timerCallback(h, 2);
                return finished();
            },
            10s);
    }
};

TEST_F(FirmwareTest, TransferReportsProgressThenThePedalReturnsToNormalMode) {
    firmwareMode();
    void* h = open(201);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(host.deviceProcessCallback(h, &LibraryHost::onProgress), 0);
    const std::size_t size = 150000;  // three chunks
    const std::string image = writeImage(pedal.folder(), size);
    ASSERT_EQ(host.deviceStartUpdate(h, LibraryHost::ownedText(image)), 0);
    ASSERT_TRUE(runTransfer(h, 201));

    const auto& p = LibraryHost::progress;
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front(), (std::vector<std::int32_t>{1, 0, int(size)}));
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        EXPECT_EQ(p[i][0], 1);
        EXPECT_GT(p[i][1], p[i - 1][1]);
    }
    EXPECT_EQ(p[p.size() - 2], (std::vector<std::int32_t>{1, int(size), int(size)}));
    EXPECT_EQ(p.back(), (std::vector<std::int32_t>{0, int(size), int(size)}));

    // After the update the pedal restarts: the session goes, and it comes back in normal mode.
    EXPECT_TRUE(waitFor([&] { return !host.checkDeviceConnecting(h); }, 1000ms));
    void* again = open(202);
    ASSERT_NE(again, nullptr);
    host.send(again, kProbe, {});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(LibraryHost::pendingPosts(202), 0u);
}

TEST_F(FirmwareTest, TransferThatCannotStartReturnsNonZero) {
    void* h = open(211);
    ASSERT_NE(h, nullptr);
    const std::string image = writeImage(pedal.folder(), 1000);
    EXPECT_NE(host.deviceStartUpdate(nullptr, LibraryHost::ownedText(image)), 0);
    EXPECT_NE(host.deviceStartUpdate(h, LibraryHost::ownedText(pedal.folder() + "/none.bin")), 0);
    EXPECT_NE(host.deviceStartUpdate(h, LibraryHost::ownedText(pedal.folder())), 0);
    EXPECT_NE(host.deviceStartUpdate(h, nullptr), 0);
    // Neither blocks the caller nor is read without end.
    const std::string pipe = pedal.folder() + "/pipe.bin", zero = pedal.folder() + "/zero.bin";
    ASSERT_TRUE(makeNamedPipe(pipe));
    ASSERT_TRUE(makeLinkToZero(zero));
    {
        const HangGuard guard("firmware image that is no regular file");
        EXPECT_NE(host.deviceStartUpdate(h, LibraryHost::ownedText(pipe)), 0);
        EXPECT_NE(host.deviceStartUpdate(h, LibraryHost::ownedText(zero)), 0);
    }
    EXPECT_TRUE(host.checkDeviceConnecting(h));
}

TEST_F(FirmwareTest, RefusedAndInterruptedTransfersEndWithAFailureReport) {
    const std::string image = writeImage(pedal.folder(), 200000);
    // A pedal in normal mode refuses the transfer.
    void* normal = open(221);
    ASSERT_NE(normal, nullptr);
    host.deviceProcessCallback(normal, &LibraryHost::onProgress);
    ASSERT_EQ(host.deviceStartUpdate(normal, LibraryHost::ownedText(image)), 0);
    ASSERT_TRUE(runTransfer(normal, 221));
    EXPECT_EQ(LibraryHost::progress.back()[0], 2);

    // Unplugged in the middle of a transfer.
    LibraryHost::clearRecords();
    firmwareMode();
    void* h = open(222);
    ASSERT_NE(h, nullptr);
    host.deviceProcessCallback(h, &LibraryHost::onProgress);
    ASSERT_EQ(host.deviceStartUpdate(h, LibraryHost::ownedText(image)), 0);
    host.timerCallback(h, 2);
    ASSERT_TRUE(pump(222, [] { return !LibraryHost::progress.empty(); }));
    ASSERT_TRUE(pedal.control({"unplug"}));
    ASSERT_TRUE(pump(222, finished));
    EXPECT_EQ(LibraryHost::progress.back()[0], 2);
    EXPECT_LT(LibraryHost::progress.back()[1], 200000);
}

// A pedal that stops answering in the middle of a transfer is taken for gone after its silence:
// the transfer ends with a failure report, and the pedal that runs again is still in firmware
// mode, where the editor finds it for another try.
TEST_F(FirmwareTest, APedalSilentInTheMiddleOfATransferFailsIt) {
    const std::string image = writeImage(pedal.folder(), 200000);
    firmwareMode();
    void* h = open(231);
    ASSERT_NE(h, nullptr);
    host.deviceProcessCallback(h, &LibraryHost::onProgress);
    ASSERT_EQ(host.deviceStartUpdate(h, LibraryHost::ownedText(image)), 0);
    host.timerCallback(h, 2);
    ASSERT_TRUE(pump(231, [] { return !LibraryHost::progress.empty(); }));
    ASSERT_EQ(::kill(pedal.pid(), SIGSTOP), 0);
    const bool failed = pump(
        231,
        [&] {
            host.timerCallback(h, 2);
            return finished();
        },
        8s);
    ::kill(pedal.pid(), SIGCONT);
    ASSERT_TRUE(failed);
    EXPECT_EQ(LibraryHost::progress.back()[0], 2);
    EXPECT_LT(LibraryHost::progress.back()[1], 200000);
    EXPECT_FALSE(host.checkDeviceConnecting(h));

    void* again = open(232);
    ASSERT_NE(again, nullptr);
    host.send(again, kProbe, {});
    EXPECT_TRUE(pump(232, [] { return !LibraryHost::replies.empty(); }));
    EXPECT_EQ(LibraryHost::replies.back().address, kProbe);
}
