#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The fixed part of a WAV header, as the IR import reads it from the first 36 bytes.
struct Wav_hdr {
    std::uint8_t riffId[4] = {};
    std::uint8_t waveId[4] = {};
    std::uint8_t fmtId[4] = {};
    std::uint32_t fmtSize = 0;
    std::uint16_t numChannels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

// Bytes of sample data one IR message carries.
inline constexpr int kIrDataBytes = 4096;

// The import sends a header and 4096 bytes of samples; a WAV file far larger is no IR, and
// reading it whole would stall the window, so larger files are not read.
inline constexpr qint64 kMaxIrFileBytes = qint64(64) << 20;

// The header, or none when the file holds fewer than 37 bytes.
std::optional<Wav_hdr> getFileWavHdr(const QByteArray& bytes);

// True when the pedal cannot take the file as it is: it must be 24-bit, 44100 Hz and mono, so
// anything else goes through the device library's conversion first.
bool needsConversion(const Wav_hdr& header);

// The sample list of a 24-bit file: the first 4096 bytes (at most) of its data chunk, each
// 3-byte sample widened to 4 bytes with its sign, then 4096 minus the bytes read of zeros.
// Empty when the file is not usable: not RIFF/WAVE, a format chunk under 16 bytes, no data
// chunk with a size above 0, or a header, chunk or sample cut short by the end of the file.
QByteArray wavSampleList(const QByteArray& bytes);

// The library's converted copy with its format chunk moved to byte 12, where the header
// reader expects it (any chunk between the RIFF header and the format chunk is cut out).
QByteArray alignFormatChunk(QByteArray converted);
