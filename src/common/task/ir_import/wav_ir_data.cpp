#include "common/task/ir_import/wav_ir_data.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t u32At(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

std::uint16_t u16At(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

bool isRiff(const Wav_hdr& h) {
    // Each byte on its own is one of the letters of "RIFF" (so "FIRR" passes too).
    return std::all_of(std::begin(h.riffId), std::end(h.riffId),
                       [](std::uint8_t c) { return c == 'R' || c == 'I' || c == 'F'; });
}

bool isWave(const Wav_hdr& h) {
    return std::memcmp(h.waveId, "WAVE", 4) == 0;
}

// A chunk identifier must be valid UTF-8; the decoded text is compared with "data".
std::optional<QString> chunkId(const QByteArray& b, qsizetype at) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString id = decoder(b.mid(at, 4));
    if (decoder.hasError()) return std::nullopt;
    return id;
}

}  // namespace

std::optional<Wav_hdr> getFileWavHdr(const QByteArray& bytes) {
    if (bytes.size() < 37) return std::nullopt;
    Wav_hdr h;
    std::memcpy(h.riffId, bytes.constData(), 4);
    std::memcpy(h.waveId, bytes.constData() + 8, 4);
    std::memcpy(h.fmtId, bytes.constData() + 12, 4);
    h.fmtSize = u32At(bytes, 16);
    h.numChannels = u16At(bytes, 22);
    h.sampleRate = u32At(bytes, 24);
    h.bitsPerSample = u16At(bytes, 34);
    return h;
}

bool needsConversion(const Wav_hdr& header) {
    // Several channels would otherwise be sent interleaved as one scrambled response; the
    // library's conversion mixes them down.
    return header.bitsPerSample != 24 || header.sampleRate != 44100 || header.numChannels > 1;
}

QByteArray wavSampleList(const QByteArray& bytes) {
    const auto header = getFileWavHdr(bytes);
    if (!header || !isRiff(*header) || !isWave(*header) || header->fmtSize < 16) return {};

    const qint64 size = bytes.size();
    qint64 pos = 36;
    if (header->fmtSize > 16) {
        if (size < 38) return {};
        // The chunks follow the extension of the format chunk, whose length is at byte 36.
        pos = 38 + u16At(bytes, 36);
    }

    qint64 dataStart = -1;
    qint64 dataSize = 0;
    while (dataStart < 0) {
        if (pos + 8 > size) return {};
        const auto id = chunkId(bytes, pos);
        if (!id) return {};
        const qint64 chunkSize = u32At(bytes, pos + 4);
        if (*id == u"data" && chunkSize > 0) {
            dataStart = pos + 8;
            dataSize = chunkSize;
        } else {
            // RIFF follows a chunk of odd size with one pad byte.
            pos += 8 + chunkSize + (chunkSize & 1);
        }
    }

    const qint64 wanted = std::min<qint64>(dataSize, kIrDataBytes);
    QByteArray list;
    list.reserve(static_cast<qsizetype>((wanted + 2) / 3 * 4 + kIrDataBytes - wanted));
    // Steps of three bytes while fewer than `wanted` were read; the last step may read up to
    // two bytes beyond it, which must still be in the file.
    for (qint64 read = 0; read < wanted; read += 3) {
        const qint64 at = dataStart + read;
        if (at + 3 > size) return {};
        const char b2 = bytes[at + 2];
        list.append(bytes.constData() + at, 3);
        list.append(static_cast<std::uint8_t>(b2) >= 0x80 ? '\xFF' : '\0');
    }
    list.append(QByteArray(static_cast<qsizetype>(kIrDataBytes - wanted), '\0'));
    return list;
}

QByteArray alignFormatChunk(QByteArray converted) {
    const qsizetype fmt = converted.indexOf(QByteArrayLiteral("fmt "), 12);
    if (fmt > 12) converted.remove(12, fmt - 12);
    return converted;
}
