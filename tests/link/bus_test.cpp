// The event bus, and replies posted to a device's port by another thread, as the device
// library posts them.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/device_manager.h"
#include "common/usb_tools/device_model_hooks.h"
#include "common/usb_tools/rv_device.h"
#include "link/link_test_support.h"
#include "platform/message_port.h"
#include "platform/velmora_api_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;
GlobalEventBus& bus() {
    return GlobalEventBus::instance();
}

struct Ping {
    int n;
};

class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        linktest::app();
        bus().flush();
    }
    void listen(const char* who) {
        bus().subscribe<Ping>(&context, [this, who](const Ping& p) {
            log.push_back(std::string(who) + std::to_string(p.n));
        });
    }
    QObject context;
    Log log;
};

TEST_F(Bus, DeliversLaterInFiringAndSubscriptionOrder) {
    listen("a");
    listen("b");
    bus().fire(Ping{1});
    bus().fire(Ping{2});
    EXPECT_TRUE(log.empty());  // nothing before the firing code returns
    linktest::waitFor([&] { return log.size() == 4; });
    EXPECT_EQ(log, (Log{"a1", "b1", "a2", "b2"}));
}

TEST_F(Bus, ListenerSubscribedAfterFiringGetsNothing) {
    listen("early");
    bus().fire(Ping{1});
    listen("late");
    bus().flush();
    EXPECT_EQ(log, (Log{"early1"}));
    bus().fire(Ping{2});
    bus().flush();
    EXPECT_EQ(log, (Log{"early1", "early2", "late2"}));
}

TEST_F(Bus, DestroyedContextStopsDelivery) {
    auto gone = std::make_unique<QObject>();
    bus().subscribe<Ping>(gone.get(),
                          [this](const Ping& p) { log.push_back("gone" + std::to_string(p.n)); });
    listen("kept");
    bus().fire(Ping{1});
    gone.reset();
    bus().flush();
    EXPECT_EQ(log, (Log{"kept1"}));
}

// Subscribers that go while their events wait, or in the middle of a delivery, are skipped and
// leave the others their events in order; a listener subscribed in between gets only what is
// fired after it.
TEST_F(Bus, SubscribersGoingMidwayLeaveTheOthersTheirEvents) {
    auto second = std::make_unique<QObject>();
    auto third = std::make_unique<QObject>();
    auto fourth = std::make_unique<QObject>();
    auto logAs = [this](const char* who) {
        return [this, who](const Ping& p) { log.push_back(who + std::to_string(p.n)); };
    };
    bus().subscribe<Ping>(&context, [this, &second](const Ping& p) {
        log.push_back("a" + std::to_string(p.n));
        if (p.n == 2) second.reset();  // while Ping 2 is being delivered
    });
    bus().subscribe<Ping>(second.get(), std::function<void(const Ping&)>(logAs("b")));
    bus().subscribe<Ping>(third.get(), std::function<void(const Ping&)>(logAs("x")));
    bus().subscribe<Ping>(fourth.get(), std::function<void(const Ping&)>(logAs("c")));
    for (int n = 1; n <= 3; ++n) bus().fire(Ping{n});
    third.reset();   // between the firing and the delivery
    listen("late");  // after the firing
    bus().flush();
    EXPECT_EQ(log, (Log{"a1", "b1", "c1", "a2", "c2", "a3", "c3"}));
    log.clear();
    bus().fire(Ping{4});
    bus().flush();
    EXPECT_EQ(log, (Log{"a4", "c4", "late4"}));
}

// A listener that subscribes others while it is delivered keeps running; the new listeners get
// the events fired after them, not those that were already waiting.
TEST_F(Bus, ListenerSubscribingDuringADelivery) {
    bus().subscribe<Ping>(&context, [this](const Ping& p) {
        if (p.n == 1) {
            for (int i = 0; i < 64; ++i)  // enough to move the list
                bus().subscribe<Ping>(&context, [this, i](const Ping& q) {
                    if (i == 63) log.push_back("new" + std::to_string(q.n));
                });
            bus().fire(Ping{3});
        }
        log.push_back("first" + std::to_string(p.n));
    });
    bus().fire(Ping{1});
    bus().fire(Ping{2});
    bus().flush();
    EXPECT_EQ(log, (Log{"first1", "first2", "first3", "new3"}));
}

TEST_F(Bus, EventFiredDuringDeliveryComesAfterTheListenerReturns) {
    bus().subscribe<Ping>(&context, [this](const Ping& p) {
        if (p.n == 1) bus().fire(Ping{2});
        log.push_back("seen" + std::to_string(p.n));
    });
    bus().fire(Ping{1});
    bus().flush();
    EXPECT_EQ(log, (Log{"seen1", "seen2"}));
}

// A device whose port is handled as after a connect, with the device model's decoder replaced
// by one that logs and fires a sub-notice first, as the preset sub-command decoder does.
class PostedReplies : public ::testing::Test {
protected:
    void SetUp() override {
        linktest::app();
        bus().flush();
        savedDecoder = DeviceModelHooks::analysisData();
        DeviceModelHooks::analysisData() = [this](std::uint32_t address, const auto& bytes) {
            std::string text = "decode " + std::to_string(address) + ":";
            for (auto b : bytes) text += " " + std::to_string(b);
            log.push_back(text);
            bus().fire(RvMessageNoticeEvent{1000 + address});
        };
        bus().subscribe<RvMessageNoticeEvent>(&context, [this](const RvMessageNoticeEvent& e) {
            log.push_back("notice " + std::to_string(e.code));
        });
        DeviceManager::_reviceCallback =
            [this](void*, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length,
                   std::int32_t) { device.receiveMessage(address, bytes, length); };
        device.receivePort().listen(&DeviceManager::handlePortMessage);
    }
    void TearDown() override {
        DeviceModelHooks::analysisData() = savedDecoder;
        DeviceManager::_reviceCallback = nullptr;
    }

    // [1, receive entry, handle, address, bytes, length, 0]
    std::vector<std::int64_t> reply(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        return {1,
                reinterpret_cast<std::int64_t>(&DeviceManager::onDataReceived3),
                0x77,
                address,
                reinterpret_cast<std::int64_t>(bytes.data()),
                std::int64_t(bytes.size()),
                0};
    }
    bool post(const std::vector<std::int64_t>& list) {
        return velmoraHostApiTable()->postIntegers(device.receivePort().number(), list.data(),
                                                   std::int32_t(list.size()));
    }

    RvDevice device;
    QObject context;
    Log log;
    std::function<void(std::uint32_t, const std::vector<std::uint8_t>&)> savedDecoder;
};

TEST_F(PostedReplies, BackToBackRepliesAreDecodedAndAnnouncedOneAtATime) {
    const std::vector<std::uint8_t> one{1}, two{2, 2};
    std::thread library([&] {
        post(reply(1, one));
        post(reply(2, two));
    });
    library.join();
    linktest::waitFor([&] { return log.size() == 6; });
    EXPECT_EQ(log, (Log{"decode 1: 1", "notice 1001", "notice 1", "decode 2: 2 2", "notice 1002",
                        "notice 2"}));
}

TEST_F(PostedReplies, PostedReplyDeliversAsADirectCall) {
    const std::vector<std::uint8_t> bytes{9, 0, 255};
    DeviceManager::onDataReceived3(reinterpret_cast<void*>(0x77), 5,
                                   const_cast<std::uint8_t*>(bytes.data()), 3, 0);
    bus().flush();
    const Log direct = log;
    log.clear();
    ASSERT_TRUE(post(reply(5, bytes)));
    linktest::waitFor([&] { return log.size() == direct.size(); });
    EXPECT_EQ(log, direct);
    EXPECT_EQ(direct.front(), "decode 5: 9 0 255");
}

TEST_F(PostedReplies, OtherListsChangeNothing) {
    const std::vector<std::uint8_t> bytes{1};
    auto wrongKind = reply(5, bytes);
    wrongKind[0] = 3;
    auto foreignEntry = reply(5, bytes);
    foreignEntry[1] = reinterpret_cast<std::int64_t>(&DeviceManager::onDataReceived4);
    auto shortList = reply(5, bytes);
    shortList.resize(6);
    for (const auto& list : {wrongKind, foreignEntry, shortList, std::vector<std::int64_t>{}})
        EXPECT_TRUE(post(list));
    // A reply after them shows that they were handled, and changed nothing.
    post(reply(6, bytes));
    linktest::waitFor([&] { return !log.empty() && log.back() == "notice 6"; });
    EXPECT_EQ(log, (Log{"decode 6: 1", "notice 1006", "notice 6"}));
}

TEST_F(PostedReplies, ListsToAClosedPortAreDropped) {
    const std::vector<std::uint8_t> bytes{1};
    ASSERT_TRUE(post(reply(5, bytes)));  // queued before the close
    device.receivePort().close();
    EXPECT_FALSE(post(reply(6, bytes)));
    EXPECT_FALSE(velmoraHostApiTable()->postIntegers(987654321, nullptr, 0));
    linktest::waitFor([] { return false; }, 50);
    EXPECT_TRUE(log.empty());
}

}  // namespace
