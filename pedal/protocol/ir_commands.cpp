#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

#include <cstdio>
#include <numeric>

// User impulse responses: the list of the 20 slot names, one slot's data written with its
// name (acknowledged at 0x14000003), and a rename.
namespace pedal {
namespace {

constexpr std::size_t kIrNameField = 20;
constexpr std::size_t kIrRenameField = 16;

unsigned sum(std::span<const std::uint8_t> b) { return std::accumulate(b.begin(), b.end(), 0u); }

}  // namespace

void Engine::userIr(std::uint32_t address, int type, std::span<const std::uint8_t> payload) {
    if (address == addr::kIrNames) {
        if (type != addr::kRead) return;
        // Two tables of twenty numbers, then the names; the editor keeps only the names. The
        // pedal reports the bytes held and their sum in the tables.
        ByteWriter w;
        for (const auto& ir : m_.irs) w.i32(static_cast<std::int64_t>(ir.data.size()));
        for (const auto& ir : m_.irs) w.i32(sum(ir.data));
        for (const auto& ir : m_.irs) w.text(ir.name, kNameChars + 1);
        send(address, w.take());
        return;
    }
    if (type != addr::kWrite) return;
    ByteCursor in(payload);
    auto slot = in.i32();
    if (!slot || *slot < 0 || *slot >= kUserIrs) return;

    if (address == addr::kIrRename) {
        auto field = in.bytes(kIrRenameField);
        auto name = field ? fieldText(*field, kNameChars) : std::nullopt;
        if (!name) return;
        m_.irs[*slot].name = *name;
        changed_ = true;
        send(address, ByteWriter().i32(*slot).text(*name, kIrRenameField).take());
        return;
    }

    in.i32();  // always 0
    auto checksum = in.i32();
    auto nameField = in.bytes(kIrNameField);
    auto data = in.bytes(kIrDataBytes);
    if (!data || in.remaining() != 0) return;
    auto name = fieldText(*nameField, kNameChars);
    if (!name) return;
    // The editor's checksum also counts samples it does not send when a file is longer than
    // the message, so a mismatch is reported and the data kept.
    const unsigned expected = sum(payload.first(4)) + sum(*nameField) + sum(*data);
    if (static_cast<unsigned>(*checksum) != expected)
        std::fprintf(stderr, "velmora-pedal: IR slot %d checksum %08x, data sums to %08x\n", *slot,
                     static_cast<unsigned>(*checksum), expected);
    m_.irs[*slot].name = *name;
    m_.irs[*slot].data.assign(data->begin(), data->end());
    changed_ = true;
    send(addr::kIrAck, ByteWriter().i32(*slot).take());
}

}  // namespace pedal
