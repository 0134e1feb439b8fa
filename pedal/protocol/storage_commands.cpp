#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

namespace pedal {

void Engine::storage(std::uint32_t, int, std::span<const std::uint8_t>) {}

}  // namespace pedal
