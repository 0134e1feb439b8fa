/*
 * Implements a preset's defaults, its chain queries and its conversion to and from the chunk
 * stream. chunkStream writes chunks 0 to 5, 7, 8 and 9 in order, each wrapped by chunk with a
 * length and a kind word. fromChunkStream walks the same framing, requires dimension chunk 0
 * before every other, and fills a fresh preset from the kinds it recognises. It then checks the
 * chain, the module categories, the volume and the tempo before returning the preset. The payload
 * helpers serve both the full stream and single-chunk pushes.
 */
#include "pedal/protocol/pedal_preset.h"

#include <algorithm>
#include <cmath>

namespace pedal {
namespace {

// Chunk 1 holds an i32 index, a 17-byte name, 20 and 50 zero bytes, then a 10-byte style: 4 + 17 +
// 20 + 50 + 10 = 101. The style therefore starts at offset 91.
constexpr int kInfoBytes = 101;
// With one scene, chunk 5 holds 4 * 12 * 15 = 720 bytes of floats, 12 state bytes, and 6 bytes of
// volume, tempo and two pad bytes, 738 in all.
constexpr int kParamChunkBytes = 4 * kScenes * kSlots * kParams + kScenes * kSlots + 6 * kScenes;
// Chunk 7 holds one mode byte, 9 target and 9 parameter bytes, then 9 + 9 floats: 1 + 18 + 72 =
// 91.
constexpr int kExpBytes = 91;
// Chunk 8 holds 5 LED bytes plus 5 * 12 target bytes, 65 in all.
constexpr int kCtrlBytes = kCtrls + kCtrls * kSlots;

// The length counts the kind word plus the payload, and the kind sits in bits 16 to 23. For
// example, kind 5 gives the word 0x01050000, and a 7-byte payload gives a length of 11.
void chunk(ByteWriter& w, int kind, const Bytes& payload) {
    w.i32(0);  // not interpreted by the reader
    w.i32(static_cast<std::int64_t>(payload.size()) + 4);
    w.i32(0x01000000 | (kind << 16));
    w.bytes(payload);
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

PedalPreset::PedalPreset() {
    // All -1 is the empty chain, and each expression entry starts with no target over a 0 to 100
    // range.
    sequence.fill(-1);
    expTarget.fill(-1);
    expParam.fill(-1);
    expMin.fill(0.0f);
    expMax.fill(100.0f);
}

PedalPreset PedalPreset::empty(std::int32_t id) {
    PedalPreset p;
    p.id = id;
    p.name = "Velmora";
    return p;
}

int PedalPreset::moduleCount() const {
    return static_cast<int>(std::count_if(sequence.begin(), sequence.end(), [](int s) { return s >= 0; }));
}

int PedalPreset::slotAt(int position) const {
    if (position < 0 || position >= kSlots) return -1;
    return sequence[position];
}

// Walks the positions in order, and after the first -1 any slot id fails. Each id must be in
// range, used once and point at a slot with a module. For example, {2, 0, -1, ...} passes if slots
// 2 and 0 hold modules, but {2, -1, 0, ...} fails.
bool PedalPreset::chainValid() const {
    std::array<bool, kSlots> used{};
    bool ended = false;
    for (int s : sequence) {
        if (s == -1) {
            ended = true;
            continue;
        }
        if (ended || s < 0 || s >= kSlots || used[s] || slots[s].module < 0) return false;
        used[s] = true;
    }
    return true;
}

bool PedalPreset::slotInChain(int slotId) const {
    // The negative check keeps -1 from matching the empty positions.
    return slotId >= 0 && std::find(sequence.begin(), sequence.end(), slotId) != sequence.end();
}

Bytes PedalPreset::quickPayload() const {
    ByteWriter w;
    for (int v : quickTarget) w.i8(v);
    for (int v : quickParam) w.i8(v);
    return w.take();
}

Bytes PedalPreset::fsPayload() const {
    ByteWriter w;
    for (int v : fsTap) w.i8(v);
    for (int v : fsHold) w.i8(v);
    for (int v : fsCombo) w.i8(v);
    return w.take();
}

Bytes PedalPreset::chainPayload() const {
    ByteWriter w;
    for (int s : sequence) w.i8(s);
    for (const auto& s : slots) w.i8(s.module);
    for (const auto& s : slots) w.i32(s.fxid);
    return w.take();
}

Bytes PedalPreset::expPayload() const {
    ByteWriter w;
    w.i8(expABMode);
    for (int v : expTarget) w.i8(v);
    for (int v : expParam) w.i8(v);
    for (float v : expMin) w.f32(v);
    for (float v : expMax) w.f32(v);
    return w.take();
}

Bytes PedalPreset::chunkStream(int index) const {
    ByteWriter w;
    chunk(w, 0, ByteWriter()
                    .i8(kFootswitches).i8(kFootswitchPairs).i8(kSlots).i8(0)
                    .i8(kCtrls).i8(kScenes).i8(kParams).take());
    chunk(w, 1, ByteWriter().i32(index).text(name, 17).zeros(20).zeros(50).text(style, 10).take());
    chunk(w, 2, quickPayload());
    chunk(w, 3, fsPayload());
    chunk(w, 4, chainPayload());
    ByteWriter params;
    for (const auto& s : slots)
        for (float v : s.params) params.f32(v);
    for (const auto& s : slots) params.i8(s.state);
    // Two zero pad bytes close chunk 5 so that its size equals kParamChunkBytes.
    params.i16(volume).i16(tempo).i8(0).i8(0);
    chunk(w, 5, params.take());
    chunk(w, 7, expPayload());
    ByteWriter ctrl;
    for (int v : ctrlLed) ctrl.i8(v);
    for (int v : ctrlTarget) ctrl.i8(v);
    chunk(w, 8, ctrl.take());
    // Chunk 9 carries fixed values that fromChunkStream skips, and no chunk 6 is written.
    chunk(w, 9, ByteWriter().f32(1.0f).i32(0).take());
    return w.take();
}

std::optional<PedalPreset> PedalPreset::fromChunkStream(std::span<const std::uint8_t> stream) {
    PedalPreset p;
    ByteCursor in(stream);
    bool dimensionsSeen = false;
    while (in.remaining() > 0) {
        // Skips the leading word that chunk writes as zero.
        in.bytes(4);
        auto length = in.i32();
        auto ident = in.i32();
        // The length includes the 4-byte kind word, so a value below 4 cannot frame a chunk.
        if (!length || !ident || *length < 4) return std::nullopt;
        auto payload = in.bytes(static_cast<std::size_t>(*length - 4));
        if (!payload) return std::nullopt;
        const int kind = (static_cast<std::uint32_t>(*ident) >> 16) & 0xFF;
        // Chunk 0 must come first, and any other kind before it refuses the stream.
        if (kind != 0 && !dimensionsSeen) return std::nullopt;
        ByteCursor c(*payload);
        switch (kind) {
        case 0: {
            auto d = c.bytes(7);
            // Byte 3 is not compared; chunkStream writes it as 0.
            if (!d || (*d)[0] != kFootswitches || (*d)[1] != kFootswitchPairs || (*d)[2] != kSlots ||
                (*d)[4] != kCtrls || (*d)[5] != kScenes || (*d)[6] != kParams)
                return std::nullopt;
            dimensionsSeen = true;
            break;
        }
        case 1: {
            auto info = c.bytes(kInfoBytes);
            if (!info) return std::nullopt;
            // A name or style that fails the text rule becomes an empty string rather than
            // refusing the preset.
            p.name = fieldText(info->subspan(4, 17), kNameChars).value_or("");
            p.style = fieldText(info->subspan(91, 10), kStyleChars).value_or("");
            break;
        }
        case 2:
            // Missing bytes read as 0 through value_or, and the cursor's ok() check after the
            // switch decides whether the chunk still counts.
            for (auto& v : p.quickTarget) v = c.i8().value_or(0);
            for (auto& v : p.quickParam) v = c.i8().value_or(0);
            break;
        case 3:
            for (auto& v : p.fsTap) v = c.i8().value_or(0);
            for (auto& v : p.fsHold) v = c.i8().value_or(0);
            for (auto& v : p.fsCombo) v = c.i8().value_or(0);
            break;
        case 4:
            // Slot ids are taken as read here, and the chain check after the loop refuses bad
            // ones.
            for (auto& v : p.sequence) v = c.i8().value_or(0);
            for (auto& s : p.slots) s.module = c.i8().value_or(0);
            for (auto& s : p.slots) s.fxid = c.i32().value_or(0);
            break;
        case 5: {
            // The size is checked up front so the floats below are read whole, and a NaN or
            // infinity anywhere refuses the stream.
            if (payload->size() < static_cast<std::size_t>(kParamChunkBytes)) return std::nullopt;
            for (auto& s : p.slots)
                for (auto& v : s.params) {
                    v = c.f32().value_or(0.0f);
                    if (!finite(v)) return std::nullopt;
                }
            for (auto& s : p.slots) s.state = c.i8().value_or(0);
            p.volume = c.i16().value_or(0);
            p.tempo = c.i16().value_or(0);
            break;
        }
        // Kinds 6 and 9 are accepted and ignored, while an unknown kind refuses the whole stream.
        case 6:
            break;
        case 7:
            if (payload->size() < static_cast<std::size_t>(kExpBytes)) return std::nullopt;
            p.expABMode = c.u8().value_or(0);
            for (auto& v : p.expTarget) v = c.i8().value_or(0);
            for (auto& v : p.expParam) v = c.i8().value_or(0);
            for (auto& v : p.expMin) v = c.f32().value_or(0.0f);
            for (auto& v : p.expMax) v = c.f32().value_or(0.0f);
            if (!std::all_of(p.expMin.begin(), p.expMin.end(), finite) ||
                !std::all_of(p.expMax.begin(), p.expMax.end(), finite))
                return std::nullopt;
            break;
        case 8:
            if (payload->size() < static_cast<std::size_t>(kCtrlBytes)) return std::nullopt;
            for (auto& v : p.ctrlLed) v = c.u8().value_or(0);
            for (auto& v : p.ctrlTarget) v = c.u8().value_or(0);
            break;
        case 9:
            break;
        default:
            return std::nullopt;
        }
        if (!c.ok()) return std::nullopt;
    }
    // A stream with no chunk 0 at all, such as an empty one, is refused, as is one whose framing
    // ran short.
    if (!dimensionsSeen || !in.ok()) return std::nullopt;

    if (!p.chainValid()) return std::nullopt;
    for (const auto& slot : p.slots)
        if (slot.module < -1 || slot.module >= kModules) return std::nullopt;
    // These are the same volume and tempo ranges that PedalPreset::load enforces on the state
    // file.
    if (p.volume < 0 || p.volume > 100 || p.tempo < 40 || p.tempo > 300) return std::nullopt;
    return p;
}

}  // namespace pedal
