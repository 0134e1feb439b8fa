#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

namespace pedal {

bool Engine::chainCommand(std::int32_t, ByteCursor&) { return false; }
void Engine::pushChain(int) {}

}  // namespace pedal
