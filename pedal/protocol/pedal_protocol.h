#pragma once

// What the virtual pedal holds and how it answers, apart from the transport. The server core
// (sessions, framing, firmware mode, test controls of the transport) calls this; it knows the
// message families, their reply layouts and the pedal's memory.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pedal {

// One message from the pedal to the editor.
struct Reply {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> payload;
};

// What handling a message asks of the server core besides sending the replies.
struct Effects {
    bool enterFirmwareMode = false;  // 0x0500000E: drop the sessions, come back in firmware mode
    bool stateChanged = false;       // the memory changed: save the state file
};

class Protocol {
public:
    // `cataloguePath` is the effect catalogue (assets/alg/alg_data.json); model defaults come
    // from it. A missing or unreadable catalogue leaves a small built-in set of models.
    explicit Protocol(const std::string& cataloguePath);
    ~Protocol();

    // Handles one normal-mode message (type 17 read, 18 write). Replies and pushes are appended
    // to `out` in the order the pedal sends them.
    void handle(std::uint32_t address, int type, std::span<const std::uint8_t> payload,
                std::vector<Reply>& out, Effects& effects);

    // A test control that acts on the pedal's memory ("footswitch", "overload", "factory-reset",
    // "push" ...). Pushes go to `out`. `message` says what was done; false, with `message` saying
    // why, for an unknown control or arguments it does not take.
    bool control(const std::string& name, const std::vector<std::string>& args,
                 std::vector<Reply>& out, std::string& message);

    // The whole memory, for the state file.
    nlohmann::json save() const;
    // Restores a saved memory; false (and the factory set kept) when it is not one.
    bool load(const nlohmann::json& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pedal
