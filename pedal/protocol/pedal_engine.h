#pragma once

// The pedal's memory and the handlers of every message family it answers. Each family lives
// in a file of its own (preset_commands.cpp, chain_commands.cpp, global_commands.cpp,
// eq_commands.cpp, storage_commands.cpp, ir_commands.cpp, test_controls.cpp, memory_state.cpp).

#include "pedal/protocol/equaliser.h"
#include "pedal/protocol/global_settings.h"
#include "pedal/protocol/model_catalogue.h"
#include "pedal/protocol/pedal_preset.h"
#include "pedal/protocol/pedal_protocol.h"

#include <array>
#include <string>
#include <vector>

namespace pedal {

inline constexpr int kUserIrs = 20;
inline constexpr std::size_t kIrDataBytes = 4096;

struct UserIr {
    std::string name;
    Bytes data;  // the sample bytes last written, empty when none
};

struct Memory {
    std::vector<PedalPreset> presets;  // the 240 stored presets
    int current = 0;
    PedalPreset edit;  // the current preset as edited live
    bool modified = false;
    GlobalSettings globals;
    Equaliser eq;
    std::array<UserIr, kUserIrs> irs;
    int overload = 0;
};

class Engine {
public:
    explicit Engine(ModelCatalogue catalogue);

    void handle(std::uint32_t address, int type, std::span<const std::uint8_t> payload,
                std::vector<Reply>& out, Effects& effects);
    bool control(const std::string& name, const std::vector<std::string>& args,
                 std::vector<Reply>& out, std::string& message);
    nlohmann::json save() const;
    bool load(const nlohmann::json& state);

    const Memory& memory() const { return m_; }

private:
    Memory factoryMemory() const;

    // Families.
    void presetCommand(int type, std::span<const std::uint8_t> payload);
    bool chainCommand(std::int32_t code, ByteCursor& in);
    void globalSetting(int type, std::span<const std::uint8_t> payload);
    void equaliser(std::uint32_t address, int type, std::span<const std::uint8_t> payload);
    void storage(std::uint32_t address, int type, std::span<const std::uint8_t> payload);
    void userIr(std::uint32_t address, int type, std::span<const std::uint8_t> payload);

    // Pushes and answers, appended to the output of the message being handled.
    void send(std::uint32_t address, Bytes payload);
    void sendCommand(std::int32_t code, const Bytes& fields);
    void sendSetting(std::int32_t sub, const Bytes& value);
    void pushChain(int addedSlot);
    void pushSettingsBlock();
    void pushDrumTempo();

    // Memory changes that the pedal announces.
    void markEdited();
    void setModified(bool modified, bool pushAlways = false);
    void selectPreset(int index);
    void reloadIfCurrent(int index);
    // Keeps the drum tempo on the preset tempo while sync is on; true when it changed.
    bool followPresetTempo();
    // The partner knob of a sync switch follows the switch, as the editor shows it.
    void applySync(int slot, int param);

    // The message being handled.
    std::vector<Reply>* out_ = nullptr;
    bool changed_ = false;

    ModelCatalogue catalogue_;
    Memory m_;
};

}  // namespace pedal
