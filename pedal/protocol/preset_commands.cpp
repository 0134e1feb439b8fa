#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

namespace pedal {

void Engine::presetCommand(int, std::span<const std::uint8_t>) {}
void Engine::applySync(int, int) {}
void Engine::pushSettingsBlock() {}

}  // namespace pedal
