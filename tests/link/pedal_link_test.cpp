// The device link against the real device library and a virtual pedal process: scanning,
// connecting, replies, send-done notices, unplugging and plugging in again.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/device_manager.h"
#include "common/usb_tools/device_model_hooks.h"
#include "common/usb_tools/rv_device_api.h"
#include "link/link_test_support.h"
#include "platform/message_port.h"
#include "platform/velmora_api_table.h"
#include "support/pedal_process.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Address read in these tests; its reply is expected to reach the decode hook and then be
// announced as a notice.
constexpr std::uint32_t kGlobalRecord = 0x11000000;
// Address written once so that the device has a write record for the library's sent notice to
// remove.
constexpr std::uint32_t kUnusedWrite = 0x7E000000;

RvDeviceManager& manager() {
    return RvDeviceManager::instance();
}

// What one call of the decode hook received: the address and the number of bytes.
struct Decoded {
    std::uint32_t address;
    std::size_t size;
};
// Snapshot taken inside the notConnected listener. The defaults (ticking true, 99 devices) differ
// from the expected values, so a snapshot that was never taken fails the checks.
struct AfterDisconnect {
    bool deviceAlive = false;
    bool handleCleared = false;
    bool ticking = true;
    std::size_t devicesLeft = 99;
    int cleanCaches = 0;
};

// One pedal and one scanning device manager for the whole program, as in the editor.
class PedalLink : public ::testing::Test {
protected:
    // Order matters here. The application comes first, and the pedal is started and exported
    // before scanning begins. The hooks and subscriptions are installed before startScanTimer, so
    // the events of the first connection are already captured. A nullptr context keeps these
    // subscriptions for the whole program.
    static void SetUpTestSuite() {
        linktest::app();
        pedal = new PedalProcess();
        pedal->exportSocket();
        DeviceModelHooks::analysisData() = [](std::uint32_t address, const auto& bytes) {
            decoded.push_back({address, bytes.size()});
        };
        // Counted so the disconnect test can expect exactly one cache clean per disconnect.
        DeviceModelHooks::cleanCache() = [] { ++cleanCaches; };
        GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
            nullptr, [](const RvDeviceStateChangeEvent& e) {
                states.push_back(e.status);
                if (e.status != ConnectionStatus::notConnected) return;
                // Listeners run after the whole disconnect; the device is gone but not freed.
                RvDevice* d = lastDevice.data();
                // cleanCaches is read at notification time, which shows whether the cache was
                // cleaned before listeners were told.
                afterDisconnect = {d != nullptr, d && d->deviceHandle() == nullptr,
                                   d && (d->normalTickRunning() || d->updateTickRunning()),
                                   manager().devices().size(), cleanCaches};
            });
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            nullptr, [](const RvMessageNoticeEvent& e) { notices.push_back(e.code); });
        manager().startScanTimer();
    }
    static void TearDownTestSuite() { delete pedal; }

    // Waits up to 8 s and returns null on timeout. The device is kept in a QPointer so later
    // checks can see when it has been freed.
    static RvDevice* waitForDevice() {
        linktest::waitFor([] { return manager().getCurrentDevice() != nullptr; }, 8000);
        lastDevice = manager().getCurrentDevice();
        return lastDevice.data();
    }

    static inline PedalProcess* pedal = nullptr;
    static inline std::vector<Decoded> decoded;
    static inline std::vector<ConnectionStatus> states;
    static inline std::vector<std::int64_t> notices;
    // Turns null by itself once the device object is deleted.
    static inline QPointer<RvDevice> lastDevice;
    static inline AfterDisconnect afterDisconnect;
    static inline int cleanCaches = 0;
};

// These tests share one pedal and one manager, so they depend on running in the order they are
// written.
TEST_F(PedalLink, ScanFindsThePedalAndConnects) {
    // Created before waiting, so the lines printed while connecting are recorded.
    linktest::PrintedLines printed;
    RvDevice* device = waitForDevice();
    ASSERT_NE(device, nullptr) << pedal->log();
    ASSERT_NE(device->deviceHandle(), nullptr);
    EXPECT_TRUE(printed.contains("123---"));
    // The handle is printed in base 16 without a prefix, matching QString::number(…, 16).
    const QString handleHex =
        QString::number(reinterpret_cast<quintptr>(device->deviceHandle()), 16);
    EXPECT_TRUE(printed.contains("pointer.address.toRadixString(16):" + handleHex));
    // The state event can arrive after the device appears, so it is waited for separately.
    linktest::waitFor([] { return !states.empty(); });
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), ConnectionStatus::connecting);
    EXPECT_EQ(manager().devices().size(), 1u);
}

TEST_F(PedalLink, RepliesAreDecodedThenAnnouncedAndSentWritesLeaveTheRecord) {
    RvDevice* device = waitForDevice();
    ASSERT_NE(device, nullptr);
    decoded.clear();
    notices.clear();
    EXPECT_TRUE(rvRequestMessage(kGlobalRecord));
    EXPECT_TRUE(rvSendMessage(kUnusedWrite, {{"v", RvMapDataEle::integer(1)}}));
    // A read record then a write record. With a library the write gets an id of 0 or more, unlike
    // the -1 a device without a handle uses.
    ASSERT_EQ(device->taskList().size(), 2u);
    EXPECT_GE(device->taskList()[1].id, 0);
    EXPECT_TRUE(device->normalTickRunning());

    // The 50 ms tick hands the library time: the write is reported sent, the read stays.
    ASSERT_TRUE(linktest::waitFor([&] { return device->taskList().size() == 1; }));
    // 17 marks a read record, and reads are not removed by sent notices.
    EXPECT_EQ(device->taskList()[0].messageType, 17);

    ASSERT_TRUE(linktest::waitFor(
        [] { return std::find(notices.begin(), notices.end(), kGlobalRecord) != notices.end(); }));
    // The notice for the read came after the decode hook ran, so at least one decode must be
    // present.
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.front().address, kGlobalRecord);
    EXPECT_GT(decoded.front().size, 0u);
}

TEST_F(PedalLink, PostedProgressBecomesAProgressEvent) {
    RvDevice* device = waitForDevice();
    ASSERT_NE(device, nullptr);
    std::vector<RvMessageProcessEvent> seen;
    QObject context;
    GlobalEventBus::instance().subscribe<RvMessageProcessEvent>(
        &context, [&](const RvMessageProcessEvent& e) { seen.push_back(e); });
    // As the library posts a firmware transfer's progress: [2, entry, handle, kind, cur, total, 0]
    const std::int64_t list[] = {
        2,
        reinterpret_cast<std::int64_t>(&DeviceManager::onDataReceivedPrecess),
        reinterpret_cast<std::int64_t>(device->deviceHandle()),
        1,
        10,
        100,
        0};
    // Seven integers are posted to the device's receive port through the host table, in the layout
    // given above.
    ASSERT_TRUE(velmoraHostApiTable()->postIntegers(device->receivePort().number(), list, 7));
    ASSERT_TRUE(linktest::waitFor([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].kind, 1);
    EXPECT_EQ(seen[0].current, 10);
    EXPECT_EQ(seen[0].total, 100);
}

TEST_F(PedalLink, KilledPedalIsNoticedAndARestartedOneConnectsAgain) {
    RvDevice* device = waitForDevice();
    ASSERT_NE(device, nullptr);
    device->startJuceCallbackTimer(0, false);
    states.clear();
    // The count before the kill, so the snapshot must show exactly one more clean.
    const int cleansBefore = cleanCaches;
    linktest::PrintedLines printed;

    pedal->kill();
    ASSERT_TRUE(linktest::waitFor([] { return !states.empty(); }, 5000));
    EXPECT_EQ(states.front(), ConnectionStatus::notConnected);
    EXPECT_TRUE(afterDisconnect.deviceAlive);
    EXPECT_TRUE(afterDisconnect.handleCleared);
    EXPECT_FALSE(afterDisconnect.ticking);
    EXPECT_EQ(afterDisconnect.devicesLeft, 0u);
    EXPECT_EQ(afterDisconnect.cleanCaches, cleansBefore + 1);
    EXPECT_TRUE(printed.contains("RvDevice disposed"));
    // The manager has dropped the device before the object itself is freed.
    EXPECT_EQ(manager().getCurrentDevice(), nullptr);
    // The device is freed once the event loop runs again.
    EXPECT_TRUE(linktest::waitFor([] { return lastDevice.isNull(); }, 1000));

    // Restarting the same pedal must be found by the scan that is still running.
    ASSERT_TRUE(pedal->start()) << pedal->log();
    RvDevice* again = waitForDevice();
    ASSERT_NE(again, nullptr);
    linktest::waitFor([] { return states.size() >= 2; });
    EXPECT_EQ(states.back(), ConnectionStatus::connecting);
    // notices is cleared after the request is made, and the reply is then awaited through the
    // event loop.
    EXPECT_TRUE(rvRequestMessage(kGlobalRecord));
    notices.clear();
    EXPECT_TRUE(linktest::waitFor(
        [] { return std::find(notices.begin(), notices.end(), kGlobalRecord) != notices.end(); }));
}

// 3000 bytes repeating 0..6 must come back smaller after compression and decompress to the same
// bytes. Three arbitrary bytes decompress to an empty result.
TEST_F(PedalLink, CompressionRoundTripsThroughTheLibrary) {
    std::vector<std::uint8_t> bytes(3000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 7);
    const auto packed = RvDeviceManager::startCompressData(bytes);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), bytes.size());
    EXPECT_EQ(RvDeviceManager::startDecompressData(packed), bytes);
    EXPECT_TRUE(RvDeviceManager::startDecompressData({1, 2, 3}).empty());
}

}  // namespace
