/*
 * Impl owns the Engine built from the catalogue file, and every public call of Protocol forwards
 * unchanged to it, which keeps pedal_engine.h out of the public header.
 */
#include "pedal/protocol/pedal_protocol.h"

#include "pedal/protocol/pedal_engine.h"

namespace pedal {

struct Protocol::Impl {
    explicit Impl(const std::string& cataloguePath) : engine(ModelCatalogue::fromFile(cataloguePath)) {}
    Engine engine;
};

Protocol::Protocol(const std::string& cataloguePath) : impl_(std::make_unique<Impl>(cataloguePath)) {}
// The destructor must be defined here, where Impl is complete, for the unique_ptr to destroy it.
Protocol::~Protocol() = default;

void Protocol::handle(std::uint32_t address, int type, std::span<const std::uint8_t> payload,
                      std::vector<Reply>& out, Effects& effects) {
    impl_->engine.handle(address, type, payload, out, effects);
}

bool Protocol::control(const std::string& name, const std::vector<std::string>& args,
                       std::vector<Reply>& out, std::string& message) {
    return impl_->engine.control(name, args, out, message);
}

nlohmann::json Protocol::save() const { return impl_->engine.save(); }
bool Protocol::load(const nlohmann::json& state) { return impl_->engine.load(state); }

}  // namespace pedal
