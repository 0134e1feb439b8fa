#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

#include <cmath>

// The global equaliser: all values at once, the overall switch, one value by number. Writes
// are stored and echoed in their request layout.
namespace pedal {

void Engine::equaliser(std::uint32_t address, int type, std::span<const std::uint8_t> payload) {
    auto& eq = m_.eq;
    ByteCursor in(payload);
    if (address == addr::kEqAll) {
        if (type == addr::kRead) send(address, eq.record());
        return;
    }
    if (address == addr::kEqSwitch) {
        if (type == addr::kRead) {
            send(address, ByteWriter().i32(addr::kEqSwitch).i32(eq.on).take());
            return;
        }
        in.i32();  // the switch's own address, repeated
        auto value = in.i32();
        if (!value || (*value != 0 && *value != 1)) return;
        if (eq.on != *value) changed_ = true;
        eq.on = *value;
        send(address, ByteWriter().i32(addr::kEqSwitch).i32(eq.on).take());
        return;
    }
    if (type != addr::kWrite) return;
    auto number = in.i32();
    auto value = in.f32();
    if (!number || !value || !Equaliser::carries(*number) || !std::isfinite(*value)) return;
    if (eq.values[*number] != *value) changed_ = true;
    eq.values[*number] = *value;
    send(address, ByteWriter().i32(*number).f32(*value).take());
}

}  // namespace pedal
