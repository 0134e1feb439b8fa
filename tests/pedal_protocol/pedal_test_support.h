/*
 * Helpers for the pedal_protocol tests. hex, le32 and cat build payloads, and readI32, readF32,
 * chunksByKind and fieldAt decode replies. PedalTest holds a Protocol given a missing catalogue
 * path, and its send and control wrappers collect the replies of one call.
 */
#pragma once

// Drives the pedal's protocol directly: literal payloads in, replies out.

#include "pedal/protocol/pedal_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace pedal_test {

using Bytes = std::vector<std::uint8_t>;

// "00 08 00 00" -> bytes.
inline Bytes hex(const std::string& text) {
    // Each whitespace-separated token is parsed as base 16; a non-hex token makes stoul throw, and
    // a value above 0xFF is cut to its low byte.
    Bytes out;
    std::istringstream in(text);
    std::string b;
    while (in >> b) out.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
    return out;
}

// Takes int64 so both negative values and values up to 0xFFFFFFFF fit; the cast wraps negatives,
// so -1 gives FF FF FF FF.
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
    // at() throws out_of_range when fewer than four bytes remain.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(u);
}

inline float readF32(const Bytes& b, std::size_t at) {
    const auto u = static_cast<std::uint32_t>(readI32(b, at));
    float f;
    // memcpy reuses the 32 bits as a float without changing them.
    std::memcpy(&f, &u, 4);
    return f;
}

// Message types passed to Protocol::handle.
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
        // Effects are cleared before each call, so stateChanged reflects only the latest message.
        effects = {};
        pedal.handle(address, type, payload, out, effects);
        return out;
    }
    std::vector<pedal::Reply> control(const std::string& name, const std::vector<std::string>& args = {}) {
        std::vector<pedal::Reply> out;
        std::string error;
        // A refused control fails the test with its error but still returns whatever replies were
        // collected.
        EXPECT_TRUE(pedal.control(name, args, out, error)) << error;
        return out;
    }
};

}  // namespace pedal_test

namespace pedal_test {

// The payloads of a chunk stream by chunk kind (the last of each kind).
inline std::map<int, Bytes> chunksByKind(const Bytes& stream) {
    // Each chunk has a word at +4 giving its length counted from +8, including the kind word, and
    // its kind in bits 16..23 of the word at +8; a length of 16 gives 12 payload bytes and moves
    // on by 24.
    std::map<int, Bytes> out;
    std::size_t at = 0;
    while (at + 12 <= stream.size()) {
        const auto length = static_cast<std::size_t>(readI32(stream, at + 4));
        const int kind = (static_cast<std::uint32_t>(readI32(stream, at + 8)) >> 16) & 0xFF;
        out[kind] = Bytes(stream.begin() + at + 12, stream.begin() + at + 8 + length);
        at += 8 + length;
    }
    // The stream must end exactly on a chunk boundary.
    EXPECT_EQ(at, stream.size());
    return out;
}

inline std::string fieldAt(const Bytes& b, std::size_t at, std::size_t width) {
    std::string s;
    // Stops at the first zero byte or after width bytes, whichever comes first.
    for (std::size_t i = at; i < at + width && b.at(i) != 0; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

}  // namespace pedal_test
