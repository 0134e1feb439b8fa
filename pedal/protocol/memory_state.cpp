/*
 * Serialises the engine's whole Memory to a JSON object and rebuilds it from one. save writes the
 * stored presets, the edit buffer, the globals, the equaliser and the user IRs next to a format
 * tag and a version, with IR sample bytes written as lowercase hex. load parses everything into a
 * fresh Memory and assigns it to m_ only once every check has passed. Any refusal therefore
 * returns false and leaves the live memory untouched.
 */
#include "pedal/protocol/factory_set.h"
#include "pedal/protocol/pedal_engine.h"

#include <set>

// The whole memory as JSON for the state file. Loading checks everything before it replaces
// anything, so a file that is not one of ours (or is damaged) leaves the memory as it was.
namespace pedal {
namespace {

using nlohmann::json;

constexpr const char* kFormat = "velmora-pedal-memory";
constexpr int kVersion = 1;

// Writes two lowercase hex digits per byte, high nibble first. For example, 0xA7 gives "a7", so
// 4096 sample bytes become 8192 characters.
std::string toHex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto v : b) {
        s.push_back(digits[v >> 4]);
        s.push_back(digits[v & 15]);
    }
    return s;
}

// Reverses toHex. An odd length, or any character outside 0-9 and lowercase a-f (uppercase
// included), gives none. For example, "a7" decodes to 10 * 16 + 7 = 167, and an empty string gives
// an empty Bytes.
std::optional<Bytes> fromHex(const std::string& s) {
    if (s.size() % 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    Bytes out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

}  // namespace

json Engine::save() const {
    json presets = json::array();
    for (const auto& p : m_.presets) presets.push_back(p.save());
    json irs = json::array();
    for (const auto& ir : m_.irs) irs.push_back({{"name", ir.name}, {"data", toHex(ir.data)}});
    return {{"format", kFormat},      {"version", kVersion},         {"current", m_.current},
            {"modified", m_.modified}, {"edit", m_.edit.save()},      {"presets", presets},
            {"globals", m_.globals.save()}, {"equaliser", m_.eq.save()}, {"userIrs", irs},
            {"overload", m_.overload}};
}

bool Engine::load(const json& state) {
    // A missing key yields a shared null value, so the type checks below fail rather than anything
    // reading past find's end.
    auto member = [&state](const char* key) -> const json& {
        static const json none;
        auto it = state.find(key);
        return it == state.end() ? none : *it;
    };
    if (!state.is_object() || member("format") != kFormat || member("version") != kVersion) return false;
    // Everything is built here first, so a refusal part way through leaves nothing half-applied.
    Memory next;
    const auto& presets = member("presets");
    if (!presets.is_array() || presets.size() != static_cast<std::size_t>(kPresetCount)) return false;
    // Preset ids must be unique across the stored set, and a repeated id refuses the file.
    std::set<std::int32_t> ids;
    for (const auto& j : presets) {
        auto p = PedalPreset::load(j);
        if (!p || !ids.insert(p->id).second) return false;
        next.presets.push_back(std::move(*p));
    }
    auto edit = PedalPreset::load(member("edit"));
    const auto& current = member("current");
    const auto& modified = member("modified");
    const auto& overload = member("overload");
    if (!edit || !current.is_number_integer() || !modified.is_boolean() || !overload.is_number_integer())
        return false;
    const auto currentIndex = current.get<std::int64_t>();
    const auto overloadState = overload.get<std::int64_t>();
    // current must index a stored preset, and overload is kept to 0, 1 or 2.
    if (currentIndex < 0 || currentIndex >= kPresetCount || overloadState < 0 || overloadState > 2) return false;
    next.current = static_cast<int>(currentIndex);
    next.overload = static_cast<int>(overloadState);
    next.edit = std::move(*edit);
    next.modified = modified.get<bool>();
    if (!next.globals.load(member("globals")) || !next.eq.load(member("equaliser"))) return false;
    const auto& irs = member("userIrs");
    if (!irs.is_array() || irs.size() != static_cast<std::size_t>(kUserIrs)) return false;
    for (int i = 0; i < kUserIrs; ++i) {
        const auto& ir = irs[i];
        if (!ir.is_object() || !ir.contains("name") || !ir["name"].is_string() || !ir.contains("data") ||
            !ir["data"].is_string())
            return false;
        const auto& name = ir["name"].get_ref<const std::string&>();
        auto data = fromHex(ir["data"].get<std::string>());
        // Each slot's data is either empty, meaning no samples were written, or exactly
        // kIrDataBytes long. Names must pass the same text rule as preset names.
        if (!isPlainText(name, kNameChars) || !data || (!data->empty() && data->size() != kIrDataBytes))
            return false;
        next.irs[i] = {name, std::move(*data)};
    }
    // This is the only place m_ changes, reached after every field has been accepted.
    m_ = std::move(next);
    return true;
}

}  // namespace pedal
