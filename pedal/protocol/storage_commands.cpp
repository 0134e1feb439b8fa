#include "pedal/protocol/addresses.h"
#include "pedal/protocol/factory_set.h"
#include "pedal/protocol/pedal_engine.h"

#include <algorithm>

// Preset storage: the preset data read, save, move, clear, copy, and the preset transfer
// address, which answers an export read with the preset's bytes and acknowledges an import
// write at 0x17000000 only (an answer at 0x10000002 would read as an export).
namespace pedal {
namespace {

bool validIndex(std::optional<std::int32_t> v) { return v && *v >= 0 && *v < kPresetCount; }

Bytes presetReply(int index, const PedalPreset& p) {
    return ByteWriter().i32(index).bytes(p.chunkStream(index)).take();
}

}  // namespace

void Engine::storage(std::uint32_t address, int type, std::span<const std::uint8_t> payload) {
    ByteCursor in(payload);
    auto index = in.i32();
    if (!validIndex(index)) return;
    const int i = *index;

    if (type == addr::kRead) {
        // The current preset is read as edited; an export takes what is stored.
        if (address == addr::kPresetData)
            send(address, presetReply(i, i == m_.current ? m_.edit : m_.presets[i]));
        else if (address == addr::kPresetTransfer)
            send(address, presetReply(i, m_.presets[i]));
        return;
    }

    switch (address) {
    case addr::kPresetTransfer: {
        auto parsed = PedalPreset::fromChunkStream(in.rest());
        if (!parsed) return;  // refused: no acknowledgement
        parsed->id = m_.presets[i].id;
        m_.presets[i] = std::move(*parsed);
        changed_ = true;
        send(addr::kBatchAck, ByteWriter().i32(addr::kPresetTransfer).i32(0).take());
        reloadIfCurrent(i);
        return;
    }
    case addr::kSave: {
        auto field = in.bytes(kNameChars + 1);
        auto name = field ? fieldText(*field, kNameChars) : std::nullopt;
        if (!name) return;
        const auto id = m_.presets[i].id;
        m_.presets[i] = m_.edit;
        m_.presets[i].id = id;
        m_.presets[i].name = *name;
        changed_ = true;
        send(address, ByteWriter().i32(i).text(*name, kNameChars + 1).take());
        if (i == m_.current) {
            m_.edit.name = *name;
            setModified(false);
        }
        return;
    }
    case addr::kMove: {
        auto to = in.i32();
        if (!validIndex(to)) return;
        // Removed at the old place and inserted at the new, as the editor moves its list; the
        // current preset stays the same preset.
        const auto currentId = m_.presets[m_.current].id;
        auto moved = m_.presets[i];
        m_.presets.erase(m_.presets.begin() + i);
        m_.presets.insert(m_.presets.begin() + *to, std::move(moved));
        auto it = std::find_if(m_.presets.begin(), m_.presets.end(),
                               [currentId](const auto& p) { return p.id == currentId; });
        m_.current = static_cast<int>(it - m_.presets.begin());
        changed_ = true;
        send(address, ByteWriter().i32(i).i32(*to).take());
        return;
    }
    case addr::kClear:
        m_.presets[i] = PedalPreset::empty(m_.presets[i].id);
        changed_ = true;
        send(addr::kBatchAck, ByteWriter().i32(addr::kClear).i32(0).take());
        reloadIfCurrent(i);
        return;
    case addr::kCopy: {
        // The first field names the preset copied from, the second the slot overwritten.
        auto target = in.i32();
        if (!validIndex(target)) return;
        const auto id = m_.presets[*target].id;
        m_.presets[*target] = m_.presets[i];
        m_.presets[*target].id = id;
        changed_ = true;
        send(address, ByteWriter().i32(i).i32(*target).take());
        reloadIfCurrent(*target);
        return;
    }
    default:
        return;
    }
}

}  // namespace pedal
