/*
 * Builds a preset from the pedal's chunked byte form or from its JSON form. readData walks the
 * chunks in order and hands each payload to its part's reader. A dimensions chunk replaces dims_,
 * and the footswitch, chain, parameter and CTRL chunks are read with whatever dims_ hold at that
 * point. Parameters are also read with the chain's slot states as they stand then. The JSON form
 * carries only the quick knobs, footswitches, expression, CTRL and chain, and its dimensions come
 * from the lengths of those lists.
 */
#include "model/records/rv_model_preset.h"

#include "model/records/json_values.h"

#include <QDebug>

namespace {

// The kind is taken from bits 16-23 of a chunk's identifier.
enum ChunkKind {
    kDimensions = 0,
    kInfo = 1,
    kQuickKnobs = 2,
    kFootswitches = 3,
    kEffectChain = 4,
    kParameters = 5,
    kUnused = 6,
    kExpression = 7,
    kCtrl = 8,
    kVersion = 9,
};

// 4 bytes not interpreted, a 4-byte length and a 4-byte identifier.
constexpr std::size_t kChunkHeader = 12;

}  // namespace

// A preset starts with the program-wide dimensions, which apply until a dimensions chunk replaces
// them.
RvModelPreset::RvModelPreset() : dims_(programPresetDimensions()) {}

std::optional<RvModelPreset> RvModelPreset::fromBytes(ByteSpan bytes) {
    RvModelPreset preset;
    // Empty bytes give a preset with the start values, not none.
    if (!bytes.empty() && !preset.readData(bytes)) return std::nullopt;
    return preset;
}

bool RvModelPreset::readData(ByteSpan bytes) {
    ReplyReader r(bytes);
    while (r.remaining() > 0) {
        // A chunk: 4 bytes not interpreted, the length L of identifier and payload, the
        // identifier (kind in bits 16-23), then L - 4 payload bytes.
        if (r.remaining() < kChunkHeader) {
            qDebug() << "preset data: truncated chunk header";
            return false;
        }
        r.skip(4);
        // These reads cannot fail, because at least 12 bytes remain.
        const std::int32_t length = *r.int4();
        const std::uint32_t identifier = std::uint32_t(*r.int4());
        // Example: a length of 4 means an empty payload; 3, or any negative length, is refused.
        if (length < 4 || std::size_t(length - 4) > r.remaining()) {
            qDebug() << "preset data: bad chunk length" << length;
            return false;
        }
        const ByteSpan payload = *r.take(std::size_t(length - 4));
        const int kind = int((identifier >> 16) & 0xFF);
        bool applied = false;
        switch (kind) {
            case kDimensions: {
                ReplyReader d(payload);
                // Payload bytes 0..6 are F, A and N, one skipped byte, then C, S and P, each
                // unsigned.
                auto f = d.u8(), a = d.u8(), n = d.u8();
                d.skip(1);
                auto c = d.u8(), s = d.u8(), p = d.u8();
                applied = d.ok();
                // The dimensions are replaced only when all seven bytes are there.
                if (applied) dims_ = PresetDimensions{*f, *a, *n, *c, *s, *p};
                break;
            }
            case kInfo:
                applied = readInfoData(payload);
                break;
            case kQuickKnobs:
                applied = readKnobData(payload);
                break;
            case kFootswitches:
                applied = readFSData(payload);
                break;
            case kEffectChain:
                applied = readEffectData(payload);
                break;
            case kParameters:
                applied = readSlotAlgroData(payload);
                break;
            case kUnused:
                // Kind 6 is accepted without reading its payload.
                applied = true;
                break;
            case kExpression:
                applied = readExpData(payload);
                break;
            case kCtrl:
                applied = readCtrlData(payload);
                break;
            case kVersion:
                applied = readVersionInfoData(payload);
                break;
            default:
                qDebug() << "preset data: unknown chunk kind" << kind;
                return false;
        }
        if (!applied) {
            qDebug() << "preset data: chunk of kind" << kind << "shorter than its layout";
            // Chunks are applied as they are read, so a false result can leave earlier chunks
            // already applied to this preset; fromBytes then discards it.
            return false;
        }
    }
    return true;
}

bool RvModelPreset::readInfoData(ByteSpan payload) {
    return info.read(payload);
}
bool RvModelPreset::readKnobData(ByteSpan payload) {
    return qKnob.read(payload);
}
bool RvModelPreset::readFSData(ByteSpan payload) {
    return fs.read(payload, dims_);
}
bool RvModelPreset::readEffectData(ByteSpan payload, bool isCMDPush) {
    return slot.read(payload, dims_, isCMDPush);
}
bool RvModelPreset::readSlotAlgroData(ByteSpan payload) {
    // The parameter reader gets the chain's current slot states along with the dimensions.
    return scene.read(payload, dims_, slot.effectSlotState);
}
bool RvModelPreset::readExpData(ByteSpan payload) {
    return exp.read(payload);
}
bool RvModelPreset::readCtrlData(ByteSpan payload) {
    return ctrl.read(payload, dims_);
}
bool RvModelPreset::readVersionInfoData(ByteSpan payload) {
    return versionInfo.read(payload);
}

OrderedJson RvModelPreset::toMap() const {
    // info, versionInfo and scene are not part of the JSON form.
    return {{"qKnob", qKnob.toMap()},
            {"fs", fs.toMap()},
            {"exp", exp.toMap()},
            {"ctrl", ctrl.toMap()},
            {"slot", slot.toMap()}};
}

QString RvModelPreset::toJson() const {
    return json_values::dump(toMap());
}

std::optional<RvModelPreset> RvModelPreset::fromMap(const OrderedJson& map) {
    if (!map.is_object()) return std::nullopt;
    auto part = [&](const char* key) -> const OrderedJson& {
        // A missing key hands each part a null JSON value.
        static const OrderedJson missing;
        auto it = map.find(key);
        return it == map.end() ? missing : *it;
    };
    auto q = RvModelPresetQKnob::fromMap(part("qKnob"));
    auto f = RvModelPresetFS::fromMap(part("fs"));
    auto e = RvModelPresetExp::fromMap(part("exp"));
    auto c = RvModelPresetCtrl::fromMap(part("ctrl"));
    auto s = RvModelPresetSlot::fromMap(part("slot"));
    if (!q || !f || !e || !c || !s) return std::nullopt;
    const std::size_t n = s->effectSlotSequence.size();
    // Example: 5 CTRL LEDs and 12 chain positions need 60 target-slot entries.
    if (c->ctrlTargetSlot.size() != c->ctrlLED.size() * n) return std::nullopt;

    RvModelPreset preset;
    preset.qKnob = std::move(*q);
    preset.fs = std::move(*f);
    preset.exp = std::move(*e);
    preset.ctrl = std::move(*c);
    preset.slot = std::move(*s);
    // A preset without its lists keeps the program-wide counts for them.
    PresetDimensions& d = preset.dims_;
    // sceneCount and paramCount always keep the program-wide values here.
    if (!preset.fs.stompFSClick.empty()) d.fsCount = int(preset.fs.stompFSClick.size());
    if (!preset.fs.stompFSABClick.empty()) d.abFsCount = int(preset.fs.stompFSABClick.size());
    if (n > 0) d.slotCount = int(n);
    if (!preset.ctrl.ctrlLED.empty()) d.ctrlCount = int(preset.ctrl.ctrlLED.size());
    return preset;
}

std::optional<RvModelPreset> RvModelPreset::fromJson(const QString& text) {
    auto map = json_values::parseObject(text);
    return map ? fromMap(*map) : std::nullopt;
}
