/*
 * Constructs the engine and sends each incoming message to its family handler. It also holds the
 * helpers through which handlers answer and announce memory changes. For one call, handle points
 * out_ at the caller's reply list and clears changed_. send, sendCommand and sendSetting append to
 * that list, and markEdited, setModified, selectPreset and reloadIfCurrent set changed_, which
 * handle turns into effects.stateChanged.
 */
#include "pedal/protocol/pedal_engine.h"

#include "pedal/protocol/addresses.h"
#include "pedal/protocol/factory_set.h"

#include <cstdio>

namespace pedal {

// catalogue_ is declared before m_, so it is built first and factoryMemory can read it.
Engine::Engine(ModelCatalogue catalogue) : catalogue_(std::move(catalogue)), m_(factoryMemory()) {}

Memory Engine::factoryMemory() const {
    Memory m;
    m.presets = factorySet(catalogue_);
    m.current = 0;
    // The edit buffer starts as a copy of preset 0, which requires factorySet to return at least
    // one preset.
    m.edit = m.presets[0];
    for (int i = 0; i < kUserIrs; ++i) {
        char name[24];
        // Numbering uses two digits, so slot 1 becomes "User IR 01" and slot 20 becomes "User IR
        // 20".
        std::snprintf(name, sizeof name, "User IR %02d", i + 1);
        m.irs[i].name = name;
    }
    return m;
}

void Engine::handle(std::uint32_t address, int type, std::span<const std::uint8_t> payload,
                    std::vector<Reply>& out, Effects& effects) {
    // Only read and write messages are handled; anything else produces no reply and no effects.
    if (type != addr::kRead && type != addr::kWrite) return;
    out_ = &out;
    changed_ = false;
    switch (address) {
    case addr::kPresetCommand:
        presetCommand(type, payload);
        break;
    case addr::kGlobalRecord:
        if (type == addr::kRead) send(addr::kGlobalRecord, m_.globals.globalRecord());
        break;
    case addr::kGlobalSetting:
        globalSetting(type, payload);
        break;
    case addr::kDrum:
        if (type == addr::kRead) send(addr::kDrum, m_.globals.drumRecord());
        break;
    case addr::kEqAll:
    case addr::kEqSwitch:
    case addr::kEqValue:
        equaliser(address, type, payload);
        break;
    case addr::kIrNames:
    case addr::kIrData:
    case addr::kIrRename:
        userIr(address, type, payload);
        break;
    case addr::kFirmwareMode:
        if (type == addr::kWrite) effects.enterFirmwareMode = true;
        break;
    case addr::kPresetData:
    case addr::kPresetTransfer:
    case addr::kSave:
    case addr::kMove:
    case addr::kClear:
    case addr::kCopy:
        storage(address, type, payload);
        break;
    default:
        break;  // not a message of this pedal: no answer
    }
    if (changed_) effects.stateChanged = true;
    // Clearing out_ makes any send outside handle do nothing.
    out_ = nullptr;
}

void Engine::send(std::uint32_t address, Bytes payload) {
    if (out_) out_->push_back(Reply{address, std::move(payload)});
}

void Engine::sendCommand(std::int32_t code, const Bytes& fields) {
    send(addr::kPresetCommand, ByteWriter().i32(code).bytes(fields).take());
}

void Engine::sendSetting(std::int32_t sub, const Bytes& value) {
    send(addr::kGlobalSetting, ByteWriter().i32(sub).bytes(value).take());
}

void Engine::markEdited() {
    changed_ = true;
    setModified(true);
}

void Engine::setModified(bool modified, bool pushAlways) {
    // A push goes out only when the flag actually flips, unless pushAlways asks for it anyway.
    const bool changes = m_.modified != modified;
    m_.modified = modified;
    if (changes) changed_ = true;
    if (changes || pushAlways) sendSetting(addr::kModifiedSetting, ByteWriter().i32(modified ? 1 : 0).take());
}

// Loading a preset drops the unsaved edits of the previous one, as the pedal does when a
// footswitch selects another preset.
void Engine::selectPreset(int index) {
    m_.current = index;
    m_.edit = m_.presets[index];
    changed_ = true;
    sendCommand(addr::cmd::kCurrent, ByteWriter().i32(index).take());
    // With pushAlways set, the modified-off setting follows the current-preset command even when
    // the flag was already off.
    setModified(false, true);
    if (followPresetTempo()) pushDrumTempo();
}

void Engine::reloadIfCurrent(int index) {
    // Only a change to the loaded preset refreshes the edit buffer. Unlike selectPreset, nothing
    // is pushed unless the modified flag actually changes.
    if (index != m_.current) return;
    m_.edit = m_.presets[index];
    setModified(false);
    if (followPresetTempo()) pushDrumTempo();
}

}  // namespace pedal
