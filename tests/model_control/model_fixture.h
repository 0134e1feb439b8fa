#pragma once

#include "common/event_bus/connection_events.h"
#include "model/records/catalogue_lookup.h"
#include "model/records/record_sender.h"

#include <gtest/gtest.h>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Little-endian pieces of a reply.
Bytes le(std::int64_t value, int width);
Bytes f32(float value);
Bytes text(const char* s, std::size_t field);
Bytes operator+(Bytes a, const Bytes& b);

// One chunk of a preset stream and a whole stream with the default dimensions (F 7, A 3,
// N 12, C 5, S 1, P 15): slots 0 and 1 at positions 0 and 1 (modules 3 and 4, algorithms
// 0x0301 and 0x0401), parameter s x 15 + p = s * 100 + p, volume 50, tempo 120.
Bytes chunk(int kind, const Bytes& payload);
Bytes defaultPresetStream(const char* name = "Clean");

// A message the model handed to the device, with its payload as the encoder makes it.
struct SentMessage {
    std::uint32_t address;
    int type;
    Bytes payload;
};

// A small catalogue: module 3, fxid 0x0301 has knobs with ids 2, 0, 1 at positions 0, 1, 2,
// ranges [10, 20], [0, 100], [-5, 5].
class SmallCatalogue : public CatalogueLookup {
public:
    std::optional<std::vector<CatalogueKnobInfo>> algorithmKnobs(int module,
                                                                 int fxid) const override;
    std::optional<SyncPartnerValue> machineChangeSyncModelWithSyncIndex(int, int, int,
                                                                        bool) override {
        return std::nullopt;
    }
    void restoreSyncPartners(int, int) override {}
};

// A fresh device model with the decoder installed, the sends recorded instead of going to a
// device, and the notices of the bus recorded in order.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A reply as the device link hands it over: decoded, then its address notice; the bus and
    // zero-delay timers are then run until nothing is left.
    void reply(std::uint32_t address, const Bytes& bytes);
    // Runs queued bus deliveries and due zero-delay timers.
    void settle();
    // Makes preset `index` current from the default stream.
    void loadCurrentPreset(int index = 3);
    // Drops the model and loads preset 3 again, for table cases that start from scratch.
    void cleanCacheAndLoad();

    std::vector<SentMessage> sent;
    std::vector<std::int64_t> notices;
    bool deviceConnected = true;
    SmallCatalogue catalogue;
    std::unique_ptr<QObject> context;
};
