#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds reply bytes in the pedal's forms for the decoding tests.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<int> raw) {
        for (int b : raw) data.push_back(std::uint8_t(b));
    }

    Bytes& u8(int v) { return le(v, 1); }
    Bytes& int1(int v) { return le(v, 1); }
    Bytes& int2(int v) { return le(v, 2); }
    Bytes& int4(std::int64_t v) { return le(v, 4); }
    Bytes& f32(float v) { return le(std::bit_cast<std::uint32_t>(v), 4); }
    Bytes& f32Bits(std::uint32_t bits) { return le(bits, 4); }
    Bytes& fill(std::size_t n, int byte) {
        data.insert(data.end(), n, std::uint8_t(byte));
        return *this;
    }
    // A fixed text field: the characters, then zeros up to its length.
    Bytes& text(const std::string& s, std::size_t field) {
        for (std::size_t i = 0; i < field; ++i)
            data.push_back(i < s.size() ? std::uint8_t(s[i]) : 0);
        return *this;
    }
    Bytes& append(const Bytes& other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // One chunk of a preset data stream: 4 free bytes, the length of identifier and payload,
    // the identifier with the kind in bits 16-23, the payload.
    Bytes& chunk(int kind, const Bytes& payload) {
        fill(4, 0xAA);
        int4(std::int64_t(payload.data.size()) + 4);
        int4(0x01000000 | (kind << 16));
        return append(payload);
    }

    std::size_t size() const { return data.size(); }
    operator const std::vector<std::uint8_t>&() const { return data; }

    std::vector<std::uint8_t> data;

private:
    Bytes& le(std::int64_t v, int width) {
        for (int i = 0; i < width; ++i)
            data.push_back(std::uint8_t((std::uint64_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
};
