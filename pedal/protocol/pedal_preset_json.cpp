/*
 * Converts a preset to and from its JSON state-file object. save writes every field under its own
 * key, with the slots as an array of objects. load reads into a local preset through small readers
 * that each demand the key, the JSON type, an exact array length and a value range, and it returns
 * none at the first failure, so a half-read preset is never handed out. After the fields it runs
 * the same chain check as the chunk-stream parser.
 */
#include "pedal/protocol/pedal_preset.h"

#include <cmath>

// The state-file form of a preset. Loading checks every value, so that a damaged state file
// is refused instead of giving the pedal a preset it could not send.
namespace pedal {
namespace {

using nlohmann::json;

// Reads an array of exactly N integers, each within [min, max]. A float such as 3.0, or a wrong
// length, fails.
template <std::size_t N>
bool readInts(const json& j, const char* key, std::array<int, N>& out, int min, int max) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const auto& v = (*it)[i];
        if (!v.is_number_integer()) return false;
        const auto n = v.get<std::int64_t>();
        if (n < min || n > max) return false;
        out[i] = static_cast<int>(n);
    }
    return true;
}

template <std::size_t N>
bool readFloats(const json& j, const char* key, std::array<float, N>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const auto& v = (*it)[i];
        if (!v.is_number()) return false;
        out[i] = v.get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// The range is checked in 64 bits before narrowing, so an out-of-range value fails instead of
// wrapping.
bool readInt(const json& j, const char* key, int& out, std::int64_t min, std::int64_t max) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto n = it->get<std::int64_t>();
    if (n < min || n > max) return false;
    out = static_cast<int>(n);
    return true;
}

bool readText(const json& j, const char* key, std::string& out, std::size_t maxChars) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    // Applies the field's character limit, the same one that bounds the 17- and 10-byte chunk
    // fields.
    if (!isPlainText(s, maxChars)) return false;
    out = s;
    return true;
}

}  // namespace

json PedalPreset::save() const {
    json slotList = json::array();
    for (const auto& s : slots)
        slotList.push_back({{"module", s.module}, {"fxid", s.fxid}, {"state", s.state}, {"params", s.params}});
    return {{"id", id},           {"name", name},           {"style", style},
            {"sequence", sequence}, {"slots", slotList},      {"volume", volume},
            {"tempo", tempo},     {"quickTarget", quickTarget}, {"quickParam", quickParam},
            {"fsTap", fsTap},     {"fsHold", fsHold},       {"fsCombo", fsCombo},
            {"expABMode", expABMode}, {"expTarget", expTarget}, {"expParam", expParam},
            {"expMin", expMin},   {"expMax", expMax},       {"ctrlLed", ctrlLed},
            {"ctrlTarget", ctrlTarget}};
}

std::optional<PedalPreset> PedalPreset::load(const json& j) {
    if (!j.is_object()) return std::nullopt;
    PedalPreset p;
    int id = 0;
    // Fields sent as signed bytes allow -128 to 127 and those sent as unsigned bytes allow 0 to
    // 255, matching the widths the chunk stream writes. Sequence values only need to be slot ids
    // or -1 here, because their order is checked at the end.
    bool ok = readInt(j, "id", id, INT32_MIN, INT32_MAX) && readText(j, "name", p.name, kNameChars) &&
              readText(j, "style", p.style, kStyleChars) &&
              readInts(j, "sequence", p.sequence, -1, kSlots - 1) &&
              readInt(j, "volume", p.volume, 0, 100) && readInt(j, "tempo", p.tempo, 40, 300) &&
              readInts(j, "quickTarget", p.quickTarget, -128, 127) &&
              readInts(j, "quickParam", p.quickParam, -128, 127) &&
              readInts(j, "fsTap", p.fsTap, -128, 127) && readInts(j, "fsHold", p.fsHold, -128, 127) &&
              readInts(j, "fsCombo", p.fsCombo, -128, 127) &&
              readInt(j, "expABMode", p.expABMode, 0, 255) &&
              readInts(j, "expTarget", p.expTarget, -128, 127) &&
              readInts(j, "expParam", p.expParam, -128, 127) && readFloats(j, "expMin", p.expMin) &&
              readFloats(j, "expMax", p.expMax) && readInts(j, "ctrlLed", p.ctrlLed, 0, 255) &&
              readInts(j, "ctrlTarget", p.ctrlTarget, 0, 255);
    if (!ok) return std::nullopt;
    // readInt writes an int, so the int32 id and fxid are read into locals first.
    p.id = id;
    auto sl = j.find("slots");
    // There must be exactly kSlots slot objects, and module -1 marks an unused slot.
    if (sl == j.end() || !sl->is_array() || sl->size() != kSlots) return std::nullopt;
    for (int s = 0; s < kSlots; ++s) {
        const auto& o = (*sl)[s];
        auto& slot = p.slots[s];
        int fxid = 0;
        if (!o.is_object() || !readInt(o, "module", slot.module, -1, kModules - 1) ||
            !readInt(o, "fxid", fxid, INT32_MIN, INT32_MAX) || !readInt(o, "state", slot.state, -128, 127) ||
            !readFloats(o, "params", slot.params))
            return std::nullopt;
        slot.fxid = fxid;
    }
    // Ranges alone would allow a gap or a repeated slot id in sequence. chainValid refuses those,
    // as well as ids that point at slots without a module.
    if (!p.chainValid()) return std::nullopt;
    return p;
}

}  // namespace pedal
