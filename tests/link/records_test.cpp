// The device's record of sent messages and its ticks. The device here has no library handle,
// so nothing reaches a library; the records and timers are the device's own.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/device_model_hooks.h"
#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_device_api.h"
#include "common/usb_tools/rv_message_manager.h"
#include "link/link_test_support.h"
#include "platform/message_port.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Two distinct addresses, so records can be told apart by address.
constexpr std::uint32_t kAddr = 0x10000001;
constexpr std::uint32_t kOther = 0x11000001;

// Payload of one 4-byte int under "v".
RvParamMap value(std::int64_t v) {
    return {{"v", RvMapDataEle::integer(v)}};
}

// Each test gets a fresh RvDevice with no library handle.
class Records : public ::testing::Test {
protected:
    void SetUp() override { linktest::app(); }
    RvDevice device;
};

// Consecutive writes to one address collapse into one record that holds the newest payload. Writes
// carry type 18 and, without a library, id -1.
TEST_F(Records, SameAddressAndTypeReplacesTheLastRecord) {
    device.sendMessage(kAddr, value(1));
    device.sendMessage(kAddr, value(2));
    ASSERT_EQ(device.taskList().size(), 1u);
    EXPECT_EQ(device.taskList()[0].params, value(2));
    EXPECT_EQ(device.taskList()[0].messageType, 18);
    EXPECT_EQ(device.taskList()[0].id, -1);

    // Only the last record is compared: A B A keeps three.
    device.sendMessage(kOther, value(3));
    device.sendMessage(kAddr, value(4));
    EXPECT_EQ(device.taskList().size(), 3u);
}

// A read (17) and a write (18) differ in type, so both are kept even though the address is the
// same.
TEST_F(Records, ReadAndWriteToOneAddressKeepTwo) {
    device.requestMessage(kAddr);
    device.sendMessage(kAddr, value(1));
    ASSERT_EQ(device.taskList().size(), 2u);
    EXPECT_EQ(device.taskList()[0].messageType, 17);
    EXPECT_EQ(device.taskList()[1].messageType, 18);
}

// sendMessageOver(id) removes the first write with that id and leaves reads alone. Once no write
// is left, or the id is unknown, it changes nothing.
TEST_F(Records, SentCallbackRemovesWritesOnly) {
    device.requestMessage(kAddr);
    device.sendMessage(kOther, value(1));
    device.requestMessage(kOther + 1);
    // Without a library every id is -1; the first write with that id goes, reads stay.
    device.sendMessageOver(-1);
    ASSERT_EQ(device.taskList().size(), 2u);
    EXPECT_EQ(device.taskList()[0].messageType, 17);
    EXPECT_EQ(device.taskList()[1].messageType, 17);
    device.sendMessageOver(-1);
    device.sendMessageOver(12345);
    EXPECT_EQ(device.taskList().size(), 2u);
}

// A read made without a payload carries a zero-length charArray under "data", which encodes to no
// bytes.
TEST_F(Records, DefaultReadHasAnEmptyPayload) {
    const RvMIDIMessageTask task = device.requestMessage(kAddr);
    const RvMapDataEle* data = task.params.find("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, "charArray");
    EXPECT_EQ(data->length, 0);
    EXPECT_TRUE(RvMessageManager::instance().makeDataList(task.params).empty());
}

// Three sends and one start: the normal tick starts only when it is not already running.
TEST_F(Records, FirstSendStartsTheNormalTickOnce) {
    EXPECT_FALSE(device.normalTickRunning());
    device.sendMessage(kAddr, value(1));
    device.requestMessage(kOther);
    device.sendMessage(kOther, value(1));
    EXPECT_TRUE(device.normalTickRunning());
    EXPECT_EQ(device.normalTickStarts(), 1);
}

// startJuceCallbackTimer(2, false) swaps the normal tick for the update tick, and (2, true) swaps
// back and restarts the normal tick. One start from the first send plus two hand-backs gives 3.
// (0, true) stops the normal tick.
TEST_F(Records, FirmwareTickTakesOverAndHandsBackEachTime) {
    device.sendMessage(kAddr, value(1));
    for (int transfer = 0; transfer < 2; ++transfer) {
        device.startJuceCallbackTimer(2, false);
        EXPECT_FALSE(device.normalTickRunning());
        EXPECT_TRUE(device.updateTickRunning());
        device.startJuceCallbackTimer(2, true);
        EXPECT_FALSE(device.updateTickRunning());
        EXPECT_TRUE(device.normalTickRunning());
    }
    EXPECT_EQ(device.normalTickStarts(), 3);
    device.startJuceCallbackTimer(0, true);
    EXPECT_FALSE(device.normalTickRunning());
}

TEST_F(Records, DisposeStopsTicksAndClosesThePort) {
    linktest::PrintedLines printed;
    device.setDeviceHandle(reinterpret_cast<void*>(0x1234));
    device.startJuceCallbackTimer(2, false);
    device.startJuceCallbackTimer(2, true);
    // dispose clears the handle, stops both ticks and closes the receive port, so a later post to
    // its number fails.
    device.dispose();
    EXPECT_TRUE(printed.contains("RvDevice disposed"));
    EXPECT_EQ(device.deviceHandle(), nullptr);
    EXPECT_FALSE(device.normalTickRunning());
    EXPECT_FALSE(device.updateTickRunning());
    EXPECT_FALSE(device.receivePort().isOpen());
    const std::int64_t list[] = {0};
    EXPECT_FALSE(MessagePort::post(device.receivePort().number(), list, 1));
}

// One line is printed: a timestamp with microseconds and then the address in lowercase hex without
// a prefix. For example, 0x0A00F0 prints as a00f0.
TEST_F(Records, SendPrintsTheTimeAndTheAddress) {
    linktest::PrintedLines printed;
    device.sendMessage(0x0A00F0, value(1));
    const QStringList lines = printed.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QString::fromUtf8("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6}"
                                             "-上位机发送的请求命令地址：a00f0$"))
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();
}

// An empty reply still reaches the decode hook, with address 7 and 0 bytes, before the notice.
// flush delivers the queued notice, and the saved hook is put back afterwards for later tests.
TEST_F(Records, EmptyReplyIsCopiedDecodedAndAnnounced) {
    std::vector<std::string> seen;
    auto saved = DeviceModelHooks::analysisData();
    DeviceModelHooks::analysisData() = [&](std::uint32_t address, const auto& bytes) {
        seen.push_back("decode " + std::to_string(address) + " " + std::to_string(bytes.size()));
    };
    QObject context;
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        &context,
        [&](const RvMessageNoticeEvent& e) { seen.push_back("notice " + std::to_string(e.code)); });
    device.receiveMessage(7, nullptr, 0);
    GlobalEventBus::instance().flush();
    DeviceModelHooks::analysisData() = saved;
    EXPECT_EQ(seen, (std::vector<std::string>{"decode 7 0", "notice 7"}));
}

// With no current device, both API calls return false and print one line each.
TEST(DeviceApi, SendWithoutADeviceOnlyPrints) {
    linktest::app();
    linktest::PrintedLines printed;
    ASSERT_EQ(RvDeviceManager::instance().getCurrentDevice(), nullptr);
    EXPECT_FALSE(rvSendMessage(kAddr, value(1)));
    EXPECT_FALSE(rvRequestMessage(kAddr));
    EXPECT_EQ(printed.count("no device connected"), 2);
}

}  // namespace
