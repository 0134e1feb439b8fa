/*
 * Builds the model catalogue from a JSON effect file or from a fixed built-in list. fromFile walks
 * the Modules array and hands each entry of a category's alg list to readModel. add then files
 * every accepted model under its (module, fxid) key and records per-category arrival order, and
 * find, models and defaults only read those two containers. A missing or unparsable file, or one
 * that yields no model, gives builtIn instead, and fromFile_ is set only when the models really
 * came from the file.
 */
#include "pedal/protocol/model_catalogue.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace pedal {
namespace {

using nlohmann::json;

// The file writes most numbers as texts; the pedal takes either form.
std::optional<double> number(const json& j) {
    if (j.is_number()) return j.get<double>();
    if (!j.is_string()) return std::nullopt;
    const auto& s = j.get_ref<const std::string&>();
    double v = 0;
    // The whole text must parse as a finite number. For example, "12.5" gives 12.5, while "12x"
    // stops early and "inf" is not finite, so both give none.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A model needs an integer fxid and a string name. Without a widget array it is kept with no knobs
// (knobCount 0, all defaults zero), but a single unreadable widget entry drops the whole model.
std::optional<ModelInfo> readModel(const json& m, int module) {
    if (!m.is_object()) return std::nullopt;
    auto fxid = m.find("fxid");
    auto name = m.find("name");
    if (fxid == m.end() || !fxid->is_number_integer() || name == m.end() || !name->is_string())
        return std::nullopt;
    ModelInfo info;
    info.module = module;
    info.fxid = fxid->get<std::int32_t>();
    info.name = name->get<std::string>();
    auto widget = m.find("widget");
    if (widget == m.end() || !widget->is_array()) return info;
    std::vector<std::pair<int, int>> declared;  // (partner, switch) as the file declares them
    for (const auto& k : *widget) {
        if (!k.is_object() || !k.contains("ID") || !k.contains("defaultValue")) return std::nullopt;
        auto id = number(k["ID"]);
        auto def = number(k["defaultValue"]);
        if (!id || !def) return std::nullopt;
        // The ID is truncated to an int and must be a valid parameter number.
        const int param = static_cast<int>(*id);
        if (param < 0 || param >= kParams) return std::nullopt;
        info.defaults[param] = static_cast<float>(*def);
        // knobCount is the highest ID plus one, so IDs 0 and 2 give 3 knobs even though parameter
        // 1 is never declared.
        info.knobCount = std::max(info.knobCount, param + 1);
        if (auto sync = k.find("Sync"); sync != k.end() && sync->is_number_integer() && sync->get<int>() >= 0)
            declared.emplace_back(param, sync->get<int>());
    }
    // The file puts Sync on the partner knob, naming its switch, while syncPairs stores the pair
    // the other way round as (switch, partner). A knob with ID 0 and Sync 3 becomes (3, 0), and
    // switch numbers past the last parameter are dropped.
    for (auto [partner, sw] : declared)
        if (sw < kParams) info.syncPairs.emplace_back(sw, partner);
    return info;
}

}  // namespace

void ModelCatalogue::add(ModelInfo m) {
    const auto key = std::make_pair(m.module, m.fxid);
    if (byKey_.count(key)) return;  // lookups take the first model with an fxid
    // order_ keeps the order of first arrival per category, which is what models() returns;
    // m.module must already lie in [0, kModules).
    order_[m.module].push_back(m.fxid);
    byKey_.emplace(key, std::move(m));
}

ModelCatalogue ModelCatalogue::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return builtIn();
    // Parsing runs without exceptions, so malformed JSON comes back as a discarded value instead
    // of throwing.
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("Modules") || !root["Modules"].is_array()) {
        std::fprintf(stderr, "velmora-pedal: catalogue %s unusable, using the built-in models\n", path.c_str());
        return builtIn();
    }
    ModelCatalogue cat;
    for (const auto& c : root["Modules"]) {
        if (!c.is_object() || !c.contains("index") || !c.contains("alg") || !c["alg"].is_array()) continue;
        auto index = number(c["index"]);
        // The category index may be a number or a text, and a fraction is truncated, so 4.7 files
        // its models under category 4.
        if (!index || *index < 0 || *index >= kModules) continue;
        for (const auto& m : c["alg"])
            if (auto info = readModel(m, static_cast<int>(*index))) cat.add(std::move(*info));
    }
    // A file with no readable model also falls back, without printing the message, and fromFile_
    // stays false.
    if (cat.byKey_.empty()) return builtIn();
    cat.fromFile_ = true;
    return cat;
}

ModelCatalogue ModelCatalogue::builtIn() {
    // One or two models per category, enough for a factory set and for the chain edits.
    struct Row {
        int module;
        std::int32_t fxid;
        const char* name;
        std::vector<float> knobs;
    };
    const std::vector<Row> rows = {
        {0, 1, "Glass Squeeze", {50, 10, 0}},   {1, 1, "Octa Shift", {0, 50}},
        {2, 1, "Cry Pedal", {50, 70}},          {3, 1, "Amber Drive", {40, 50, 60}},
        {3, 2, "Iron Fuzz", {70, 45, 55}},      {4, 1, "Brit Crunch", {55, 50, 50, 50, 60}},
        {4, 2, "Clean Deluxe", {30, 55, 50, 60, 50}}, {5, 1, "Closed 4x12", {0, 50}},
        {7, 1, "Graphic Six", {0, 0, 0, 0, 0, 0}}, {8, 1, "Lush Chorus", {40, 50, 50}},
        {9, 1, "Dust Tape", {350, 40, 30, 0}},  {10, 1, "Hall Verb", {50, 40, 30}},
        {11, 1, "Loop", {0}},                   {12, 1, "Send", {0}},
        {13, 1, "Return", {0}},                 {14, 1, "Volume", {100}},
    };
    ModelCatalogue cat;
    for (const auto& r : rows) {
        ModelInfo m;
        m.module = r.module;
        m.fxid = r.fxid;
        m.name = r.name;
        m.knobCount = static_cast<int>(r.knobs.size());
        for (std::size_t i = 0; i < r.knobs.size(); ++i) m.defaults[i] = r.knobs[i];
        // Only the category 9 model gets a sync pair, in which parameter 3 switches parameter 0.
        if (r.module == 9) m.syncPairs = {{3, 0}};
        cat.add(std::move(m));
    }
    // The user IR slots appear as kIrModule models with consecutive fxids from kUserIrFxidBase,
    // each with one knob whose default is zero.
    for (int i = 0; i < 20; ++i) {
        ModelInfo m;
        m.module = kIrModule;
        m.fxid = kUserIrFxidBase + i;
        m.name = "User IR " + std::to_string(i + 1);
        m.knobCount = 1;
        cat.add(std::move(m));
    }
    return cat;
}

const ModelInfo* ModelCatalogue::find(int module, std::int32_t fxid) const {
    auto it = byKey_.find({module, fxid});
    return it == byKey_.end() ? nullptr : &it->second;
}

std::vector<const ModelInfo*> ModelCatalogue::models(int module) const {
    std::vector<const ModelInfo*> out;
    // An out-of-range category gives an empty list rather than indexing past order_.
    if (module < 0 || module >= kModules) return out;
    // Each fxid in order_ went into byKey_ in the same add call, so find does not return null
    // here.
    for (auto fxid : order_[module]) out.push_back(find(module, fxid));
    return out;
}

std::array<float, kParams> ModelCatalogue::defaults(int module, std::int32_t fxid) const {
    const auto* m = find(module, fxid);
    return m ? m->defaults : std::array<float, kParams>{};
}

}  // namespace pedal
