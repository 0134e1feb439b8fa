/*
 * Keeps the global equaliser's 31 values, seeded from a default table, and converts them to the
 * wire record, to state-file JSON and back. Positions that carries() refuses go out as int -1 on
 * the wire and as 0 in JSON, and load leaves them at their defaults.
 */
#include "pedal/protocol/equaliser.h"

#include <cmath>

namespace pedal {
namespace {

// Defaults by value number: low cut 0-2, bands 7-22 (switch, frequency, Q, gain), high cut
// 27-29, volume 30.
constexpr std::array<float, Equaliser::kValues> kDefaults = {
    1, 20, 0.7f, 0, 0, 0, 0,            //
    1, 100, 0.7f, 0, 1, 500, 0.7f, 0,   //
    1, 1600, 0.7f, 0, 1, 5000, 0.7f, 0, //
    0, 0, 0, 0, 1, 20000, 0.7f, 0};

}  // namespace

Equaliser::Equaliser() : values(kDefaults) {}

// Accepts 0-2, 7-22 and 27-30, so 5 and 23 are refused and 31 is past the end.
bool Equaliser::carries(int number) {
    return number >= 0 && number < kValues && !(number >= 3 && number <= 6) && !(number >= 23 && number <= 26);
}

Bytes Equaliser::record() const {
    ByteWriter w;
    for (int i = 0; i < kValues; ++i) {
        if (carries(i))
            w.f32(values[i]);
        else
            w.i32(-1);
    }
    return w.take();
}

nlohmann::json Equaliser::save() const {
    nlohmann::json v = nlohmann::json::array();
    for (int i = 0; i < kValues; ++i) v.push_back(carries(i) ? values[i] : 0.0f);
    return {{"on", on}, {"values", v}};
}

bool Equaliser::load(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("on") || !j["on"].is_number_integer() || !j.contains("values"))
        return false;
    const auto& v = j["values"];
    if (!v.is_array() || v.size() != kValues) return false;
    // Filled in a fresh copy so that a bad entry halfway through returns false with the current
    // values untouched; any nonzero "on" becomes 1.
    Equaliser next;
    next.on = j["on"].get<int>() ? 1 : 0;
    for (int i = 0; i < kValues; ++i) {
        if (!v[i].is_number()) return false;
        const float f = v[i].get<float>();
        if (!std::isfinite(f)) return false;
        if (carries(i)) next.values[i] = f;
    }
    *this = next;
    return true;
}

}  // namespace pedal
