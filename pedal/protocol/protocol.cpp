#include "pedal/protocol/pedal_protocol.h"

// Minimal memory: answers nothing yet. The message families grow here.
namespace pedal {

struct Protocol::Impl {};

Protocol::Protocol(const std::string&) : impl_(std::make_unique<Impl>()) {}
Protocol::~Protocol() = default;

void Protocol::handle(std::uint32_t, int, std::span<const std::uint8_t>, std::vector<Reply>&,
                      Effects&) {}

bool Protocol::control(const std::string& name, const std::vector<std::string>&,
                       std::vector<Reply>&, std::string& error) {
    error = "unknown control: " + name;
    return false;
}

nlohmann::json Protocol::save() const { return nlohmann::json::object(); }
bool Protocol::load(const nlohmann::json&) { return true; }

}  // namespace pedal
