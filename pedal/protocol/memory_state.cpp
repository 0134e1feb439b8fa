#include "pedal/protocol/pedal_engine.h"

namespace pedal {

nlohmann::json Engine::save() const { return nlohmann::json::object(); }
bool Engine::load(const nlohmann::json&) { return false; }

}  // namespace pedal
