#pragma once

// Hand-made WAV bytes, for cases no audio library would write.

#include <QByteArray>

#include <cstdint>

namespace irtest {

inline QByteArray le(std::uint32_t v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray chunk(const QByteArray& id, const QByteArray& body, std::uint32_t statedSize) {
    return id + le(statedSize, 4) + body;
}
inline QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// A format chunk body of 16 bytes (PCM), optionally followed by `extra` bytes of extension.
inline QByteArray formatBody(int channels, std::uint32_t rate, int bits) {
    return le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
           le(channels * bits / 8, 2) + le(bits, 2);
}

// "RIFF" size "WAVE" then the chunks, the RIFF size as a writer would set it.
inline QByteArray riff(const QByteArray& chunks, const QByteArray& riffId = "RIFF") {
    return riffId + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// A 24-bit 44100 Hz mono file with the given data bytes.
inline QByteArray wav24(const QByteArray& data) {
    return riff(chunk("fmt ", formatBody(1, 44100, 24)) + chunk("data", data));
}

// `count` bytes 0, 1, 2, ... 255, 0, ...
inline QByteArray ramp(int count) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) out[i] = static_cast<char>(i & 0xFF);
    return out;
}

// Says 16 bits at 48000 Hz, so the import hands it to the device library, whose conversion fails
// on the unknown format tag 0x1234: a file error met during the import.
inline QByteArray unconvertible16() {
    return riff(chunk("fmt ", le(0x1234, 2) + formatBody(1, 48000, 16).mid(2)) +
                chunk("data", ramp(64)));
}

}  // namespace irtest
