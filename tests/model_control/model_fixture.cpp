/*
 * Builds the fixture for device-model tests. A global environment owns the QCoreApplication, and
 * helpers assemble little-endian reply bytes, up to a whole default preset stream. ModelTest sends
 * the model's records into one list and the bus notices into another. reply() decodes bytes on a
 * throwaway device, then settles the bus and the event loop.
 */
#include "model_fixture.h"

#include "common/common/page_controllers.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_message_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"

#include <QCoreApplication>

#include <bit>
#include <cstring>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // These are static because QCoreApplication keeps referring to argc and argv for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "model_control_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // The shipped catalogue, for whichever test makes the run's catalogue first.
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
    }
    // Before the statics go: the model's instances hold timers of this application.
    void TearDown() override {
        cleanCache();
        app.reset();
    }
    std::unique_ptr<QCoreApplication> app;
};

// This is registered during static initialisation, before the tests run, and gtest takes ownership
// of the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// The lowest byte comes first and negative values come out in two's complement, so le(0x0301, 4)
// is 01 03 00 00 and le(-2, 2) is FE FF.
Bytes le(std::int64_t value, int width) {
    Bytes out;
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    return out;
}

Bytes f32(float value) {
    return le(std::bit_cast<std::uint32_t>(value), 4);
}

// Pads with zeros to exactly field bytes and cuts longer strings with no terminator: text("Rock",
// 10) is the four letters followed by six zeros.
Bytes text(const char* s, std::size_t field) {
    Bytes out(field, 0);
    std::memcpy(out.data(), s, std::min(field, std::strlen(s)));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The header is twelve bytes: zero, then the payload size plus four, then kind in the upper 16
// bits. A 6-byte chunk of kind 2 starts 00000000 0A000000 00000200.
Bytes chunk(int kind, const Bytes& payload) {
    return le(0, 4) + le(static_cast<std::int64_t>(payload.size()) + 4, 4) + le(kind << 16, 4) +
           payload;
}

// n and p must match the 12 and 15 in chunk 0's payload, since the parameter block is n * p floats
// followed by n state bytes; slot 1's parameter 4 is 104.0.
Bytes defaultPresetStream(const char* name) {
    const int n = 12, p = 15;
    Bytes chain;
    for (int i = 0; i < n; ++i) chain.push_back(i < 2 ? i : 0xFF);             // sequence
    for (int i = 0; i < n; ++i) chain.push_back(i == 0 ? 3 : i == 1 ? 4 : 0);  // modules
    for (int i = 0; i < n; ++i) chain = chain + le(i == 0 ? 0x0301 : i == 1 ? 0x0401 : 0, 4);
    Bytes params;
    for (int s = 0; s < n; ++s)
        for (int q = 0; q < p; ++q) params = params + f32(static_cast<float>(s * 100 + q));
    for (int s = 0; s < n; ++s) params.push_back(1);  // states
    params = params + le(50, 2) + le(120, 2) + Bytes{0, 0};
    Bytes exp{1};
    for (int i = 0; i < 9; ++i) exp.push_back(0xFF);
    for (int i = 0; i < 9; ++i) exp.push_back(0);
    for (int i = 0; i < 9; ++i) exp = exp + f32(0);
    for (int i = 0; i < 9; ++i) exp = exp + f32(100);
    return chunk(0, {7, 3, 12, 0, 5, 1, 15}) +
           chunk(1, le(0, 4) + text(name, 17) + text("", 20) + text("", 50) + text("Rock", 10)) +
           chunk(2, {0xFF, 0xFF, 0xFF, 0, 0, 0}) + chunk(3, Bytes(17, 0)) + chunk(4, chain) +
           chunk(5, params) + chunk(7, exp) + chunk(8, Bytes(65, 0));
}

std::optional<std::vector<CatalogueKnobInfo>> SmallCatalogue::algorithmKnobs(int module,
                                                                             int fxid) const {
    if (module != 3 || fxid != 0x0301) return std::nullopt;
    return std::vector<CatalogueKnobInfo>{
        {2, 0, 0, -2, 15, 10, 20, 1}, {0, 1, 0, -2, 50, 0, 100, 1}, {1, 2, 0, -2, 0, -5, 5, 1}};
}

void ModelTest::SetUp() {
    cleanCache();
    installDeviceModel();
    setCatalogueLookup(&catalogue);
    // With deviceConnected false the sender reports failure and records nothing; otherwise only
    // the low byte of each encoded value is kept.
    setRecordSender([this](const RecordMessage& m) {
        if (!deviceConnected) return false;
        Bytes payload;
        for (std::int64_t v : RvMessageManager::instance().makeDataList(m.params))
            payload.push_back(static_cast<std::uint8_t>(v & 0xFF));
        sent.push_back({m.address, m.type, payload});
        return true;
    });
    context = std::make_unique<QObject>();
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        context.get(), [this](const RvMessageNoticeEvent& e) { notices.push_back(e.code); });
}

void ModelTest::TearDown() {
    settle();
    context.reset();
    setRecordSender({});
    setCatalogueLookup(nullptr);
    cleanCache();
    settle();
}

void ModelTest::reply(std::uint32_t address, const Bytes& bytes) {
    RvDevice device;
    device.receiveMessage(address, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    settle();
}

void ModelTest::settle() {
    // Uses ten fixed rounds, so work posted by one round's deliveries, such as a zero-delay timer,
    // still runs in a later round.
    for (int i = 0; i < 10; ++i) {
        GlobalEventBus::instance().flush();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ModelTest::loadCurrentPreset(int index) {
    // Cleared after loading, so a test sees only the sends and notices of its own steps.
    reply(0x10000000, le(index, 4) + defaultPresetStream());
    sent.clear();
    notices.clear();
}

void ModelTest::cleanCacheAndLoad() {
    cleanCache();
    loadCurrentPreset();
}
