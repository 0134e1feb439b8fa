// Feeds the device model's reply decoder arbitrary replies at every address it knows.
//
// Input: byte 0 picks the address (a value past the list takes the next four bytes as a raw
// address); for the preset sub-command and single-setting addresses byte 1 picks a known
// sub-code, written as the payload's first four bytes; the rest is the payload. Before the
// first input the model is given a real preset list and preset from the virtual pedal's own
// memory, so sub-commands act on a full preset.

#include "common/event_bus/global_event_bus.h"
#include "model/install_device_model.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "pedal/protocol/pedal_protocol.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::array<std::uint32_t, 20> kAddresses = {
    0x05000001, 0x05000003, 0x05000005, 0x05000006, 0x05000007, 0x0500000E, 0x10000000,
    0x10000001, 0x10000002, 0x11000000, 0x11000001, 0x12000000, 0x13000000, 0x14000000,
    0x14000002, 0x14000003, 0x16000000, 0x16000001, 0x16000002, 0x17000000};

constexpr std::array<std::uint32_t, 27> kPresetCodes = {
    0x01010001, 0x01010004, 0x01020001, 0x01020002, 0x01030001, 0x01030002, 0x01030003,
    0x01030004, 0x01040000, 0x01040001, 0x01040002, 0x01040003, 0x01040004, 0x01050001,
    0x01050002, 0x01050003, 0x01050004, 0x01050007, 0x01050008, 0x01050009, 0x01070002,
    0x01070003, 0x01070004, 0x01080001, 0x010A0000, 0x010A0001, 0x01060001};

// Every single global setting lies in 0x0100..0x8F00 in steps of 0x100, plus a few extras.
std::uint32_t globalCode(std::uint8_t pick) { return (std::uint32_t(pick) % 0x90) << 8; }

std::vector<std::uint8_t> le32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

void settle() {
    GlobalEventBus::instance().flush();
    QCoreApplication::processEvents();
    GlobalEventBus::instance().flush();
}

void seedFromPedal(RvModelPresetControl& model) {
    pedal::Protocol pedalMemory(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    auto ask = [&](std::uint32_t address, std::vector<std::uint8_t> payload) {
        std::vector<pedal::Reply> replies;
        pedal::Effects effects;
        pedalMemory.handle(address, 17, payload, replies, effects);
        for (const auto& r : replies) {
            model.analysisData(r.address, r.payload);
            settle();
        }
    };
    ask(0x10000001, {0x00, 0x00, 0x0A, 0x01});  // preset list
    ask(0x10000000, le32(0));                   // preset 0
    ask(0x11000000, {});
    ask(0x13000000, {});
    ask(0x14000000, {});
    ask(0x16000000, {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    (void)app;
    installDeviceModel();
    QFile catalogue(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    if (catalogue.open(QIODevice::ReadOnly))
        RvModelManagerCenter::sharedInstance().loadCatalogueText(catalogue.readAll());
    installCatalogueLookup();
    seedFromPedal(RvModelPresetControl::sharedInstance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t at = 0;
    std::uint32_t address;
    const std::uint8_t pick = data[at++];
    if (pick < kAddresses.size()) {
        address = kAddresses[pick];
    } else {
        if (size < at + 4) return 0;
        std::memcpy(&address, data + at, 4);
        at += 4;
    }
    std::vector<std::uint8_t> payload;
    if (address == 0x10000001 && at < size) {
        payload = le32(kPresetCodes[data[at++] % kPresetCodes.size()]);
    } else if (address == 0x11000001 && at < size) {
        payload = le32(globalCode(data[at++]));
    }
    payload.insert(payload.end(), data + at, data + size);
    RvModelPresetControl::sharedInstance().analysisData(address, payload);
    settle();
    return 0;
}
