#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

namespace pedal {

bool Engine::control(const std::string& name, const std::vector<std::string>&, std::vector<Reply>&,
                     std::string& error) {
    error = "unknown control: " + name;
    return false;
}

}  // namespace pedal
