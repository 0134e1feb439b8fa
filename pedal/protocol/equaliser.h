#pragma once

// The global equaliser: 31 numbered values and an overall switch. Numbers 3-6 and 23-26 hold
// nothing; the pedal fills them with its "no value" pattern FF FF FF FF.

#include "pedal/protocol/wire_bytes.h"

#include <nlohmann/json.hpp>

#include <array>

namespace pedal {

struct Equaliser {
    static constexpr int kValues = 31;
    std::array<float, kValues> values;
    int on = 0;

    Equaliser();
    static bool carries(int number);
    Bytes record() const;  // 124 bytes
    nlohmann::json save() const;
    bool load(const nlohmann::json& j);
};

}  // namespace pedal
