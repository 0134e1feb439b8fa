#pragma once

// Drives the pedal's protocol directly: literal payloads in, replies out.

#include "pedal/protocol/pedal_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace pedal_test {

using Bytes = std::vector<std::uint8_t>;

// "00 08 00 00" -> bytes.
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string b;
    while (in >> b) out.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
    return out;
}

inline Bytes le32(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline std::int32_t readI32(const Bytes& b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(u);
}

inline float readF32(const Bytes& b, std::size_t at) {
    const auto u = static_cast<std::uint32_t>(readI32(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

constexpr int kRead = 17;
constexpr int kWrite = 18;

// A pedal with the built-in models (no catalogue file), so tests do not depend on the
// shipped catalogue's contents.
class PedalTest : public ::testing::Test {
protected:
    pedal::Protocol pedal{"/nonexistent/alg_data.json"};
    pedal::Effects effects;

    std::vector<pedal::Reply> send(std::uint32_t address, int type, const Bytes& payload) {
        std::vector<pedal::Reply> out;
        effects = {};
        pedal.handle(address, type, payload, out, effects);
        return out;
    }
    std::vector<pedal::Reply> control(const std::string& name, const std::vector<std::string>& args = {}) {
        std::vector<pedal::Reply> out;
        std::string error;
        EXPECT_TRUE(pedal.control(name, args, out, error)) << error;
        return out;
    }
};

}  // namespace pedal_test
