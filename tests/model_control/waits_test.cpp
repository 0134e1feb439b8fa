/*
 * Checks the waits that RvModelPresetControl arms with a request: one completes once, at the first
 * notice of its code fired after it is armed. Requests made without a device fail their callback
 * at once, and a disconnect drops every wait and the debounced preset read, so later answers
 * complete nothing. cleanCache() replaces the shared records and leaves old holders inert. The
 * last test checks that page controllers are made on first lookup and unregistered by the
 * clean-up.
 */
#include "common/common/page_controllers.h"
#include "common/event_bus/global_event_bus.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/rv_model_preset_control.h"
#include "model_fixture.h"

namespace {

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// Notices go through the global bus; the tests call settle() before checking, so the handling has
// run.
void fireNotice(std::int64_t code) {
    GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
}
void disconnect() {
    GlobalEventBus::instance().fire(RvDeviceStateChangeEvent{ConnectionStatus::notConnected});
}

}  // namespace

class WaitsTest : public ModelTest {};

// A success adds 1 and a failure 100, so a failed completion cannot pass as a count of 1.
TEST_F(WaitsTest, AWaitCompletesOnceAtTheFirstNoticeFiredAfterIt) {
    fireNotice(0x13000000);  // fired before the wait: not for it
    int completions = 0;
    model().waitForResult(0x13000000, [&](bool ok) { completions += ok ? 1 : 100; });
    settle();
    EXPECT_EQ(completions, 0);
    fireNotice(0x14000000);
    fireNotice(0x13000000);
    // A second notice of the same code after completion adds nothing.
    fireNotice(0x13000000);
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(model().pendingWaits(), 0u);
}

// The list step waits for the list's own code, 0x010A0000, with its full 7440-byte body.
TEST_F(WaitsTest, LoadStepsCompleteAtTheirOwnNotices) {
    std::vector<std::string> done;
    model().startLoadPresetList([&](bool ok) { done.push_back(ok ? "list" : "list failed"); });
    // The list's answer: its sub-command notice completes the step, not the address notice.
    reply(0x10000001, le(0x010A0001, 4) + le(0, 4));
    EXPECT_TRUE(done.empty());
    reply(0x10000001, le(0x010A0000, 4) + Bytes(7440, 0));
    EXPECT_EQ(done, std::vector<std::string>{"list"});

    // The current preset step completes only when the preset's data has come.
    model().requestCurretPerset(true, [&](bool ok) { done.push_back(ok ? "preset" : "failed"); });
    sent.clear();
    // The answer naming preset 4 only starts a read of 4; the step stays open until that preset's
    // record arrives.
    reply(0x10000001, le(0x010A0001, 4) + le(4, 4));
    EXPECT_EQ(done.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, le(4, 4));
    reply(0x10000000, le(4, 4) + defaultPresetStream());
    EXPECT_EQ(done.back(), "preset");
    EXPECT_EQ(model().currentIndex, 4);
}

TEST_F(WaitsTest, WithoutADeviceAWaitingRequestFailsAtOnce) {
    // Every waiting request below calls back false at once, and none stays armed.
    deviceConnected = false;
    std::vector<bool> results;
    const auto record = [&](bool ok) { results.push_back(ok); };
    model().startLoadPresetList(record);
    model().requestCurretPerset(true, record);
    model().checkPresetIfModified(record);
    model().requestUserIrList(true, record);
    model().requestGlobalData(record);
    model().requestDrumData(record);
    model().requestGlobalEQ(record);
    // The paste counts as the eighth waiting request; the two edits after it return false instead
    // of taking a callback.
    model().pasteEffectChain(-1, 0, 3, 0x0301, {1.0}, record);
    EXPECT_EQ(results, std::vector<bool>(8, false));
    EXPECT_EQ(model().pendingWaits(), 0u);
    EXPECT_FALSE(model().changeEffectChain(-1, 0, 3, 0x0301));
    EXPECT_FALSE(model().effectSwitch(0, true));
}

TEST_F(WaitsTest, ADisconnectCancelsEveryWaitAndThePendingPresetRequest) {
    int completions = 0;
    model().requestDrumData([&](bool) { ++completions; });
    model().startLoadPresetList([&](bool) { ++completions; });
    // This read is still debounced and unsent when the device goes, so the disconnect drops it.
    model().requestPresetWithIndex(8);
    sent.clear();
    disconnect();
    settle();
    EXPECT_TRUE(sent.empty());  // the debounced read never goes out
    EXPECT_EQ(model().pendingWaits(), 0u);
    reply(0x13000000, Bytes(10, 0));
    // The answers that would have completed both waits now complete neither.
    reply(0x10000001, le(0x010A0000, 4) + Bytes(7440, 0));
    EXPECT_EQ(completions, 0);

    // Waits armed after the disconnect work as usual.
    model().requestDrumData([&](bool ok) { completions += ok; });
    reply(0x13000000, Bytes(10, 0));
    EXPECT_EQ(completions, 1);
}

TEST_F(WaitsTest, TheFactoryResetReloadStopsAtADisconnect) {
    // This answer starts a reload that first reads the preset list; after the disconnect the
    // list's answer sends nothing further.
    reply(0x05000007, le(100, 4));
    ASSERT_EQ(sent.size(), 1u);  // the preset list read
    disconnect();
    settle();
    sent.clear();
    reply(0x10000001, le(0x010A0000, 4) + Bytes(7440, 0));
    EXPECT_TRUE(sent.empty());
}

TEST_F(WaitsTest, CleanCacheGivesFreshRecordsAndLeavesOldHoldersInert) {
    loadCurrentPreset(5);
    model().presetList->push_back({"A", 1, "Rock"});
    model().copiedIndex = 4;
    GlobalDataStruct::sharedInstance()->globalDataDrum.drumBPM = 99;
    RvGlobalEQModel::sharedInstance()->globalEQSwitch = 1;
    // Holds the control in use before the clean-up, so its waits and read can be shown to do
    // nothing after it.
    auto old = RvModelPresetControl::sharedPointer();
    int completions = 0;
    old->requestDrumData([&](bool) { ++completions; });
    old->requestPresetWithIndex(3);
    sent.clear();

    cleanCache();
    settle();
    // The shared drum and EQ records are replaced with fresh ones: tempo back to 120, switch back
    // to 0.
    EXPECT_EQ(GlobalDataStruct::sharedInstance()->globalDataDrum.drumBPM, 120);
    EXPECT_EQ(RvGlobalEQModel::sharedInstance()->globalEQSwitch, 0);
    reply(0x13000000, Bytes(10, 0));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(RvModelPresetControl::sharedPointer(), old);
    EXPECT_EQ(model().currentIndex, 0);
    EXPECT_EQ(model().copiedIndex, -1);
    EXPECT_FALSE(model().currentPreset);
    EXPECT_TRUE(model().presetList->isEmpty());
}

namespace {
// Counts its constructions to show when the registry makes it, and starts value at 7 so a fresh
// instance can be told from the changed one.
struct DummyController : QObject {
    static inline int made = 0;
    DummyController() { ++made; }
    int value = 7;
};
// A type that is not a QObject, so both kinds of controller are registered and cleaned up.
struct OtherDummy {
    int value = 1;
};
}  // namespace

TEST_F(WaitsTest, PageControllersAreRegisteredLazilyAndRemovedByTheCleanUp) {
    auto& registry = DependencyRegistry::instance();
    addPageControllerType<DummyController>(PageControllerSlot::effect,
                                           [] { return std::make_unique<DummyController>(); });
    addPageControllerType<OtherDummy>(PageControllerSlot::algorithm,
                                      [] { return std::make_unique<OtherDummy>(); });
    DummyController::made = 0;
    EXPECT_EQ(registry.find<DummyController>(), nullptr);

    registerPageControllers();
    // Registering only stores the factory; the first find() calls it.
    EXPECT_EQ(DummyController::made, 0);  // made at the first lookup
    DummyController* first = registry.find<DummyController>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DummyController::made, 1);
    first->value = 42;
    registry.find<OtherDummy>()->value = 5;

    cleanCache();
    EXPECT_FALSE(registry.isRegistered<DummyController>());
    EXPECT_FALSE(registry.isRegistered<OtherDummy>());
    // The QObject controller is deleted later, so the event loop must run before the next
    // registration.
    settle();  // the deferred deletion of the QObject controller

    registerPageControllers();
    // Registering again gives new instances with their starting values, not the 42 and 5 set
    // before.
    EXPECT_EQ(registry.find<DummyController>()->value, 7);
    EXPECT_EQ(registry.find<OtherDummy>()->value, 1);
    // Cleaning up again leaves the registry empty for the tests that follow.
    cleanCache();
}
