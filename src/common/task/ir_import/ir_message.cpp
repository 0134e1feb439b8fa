/*
 * Builds the parameters of one IR message for a user slot. irNameForFile derives the name, and
 * irChecksum adds up the bytes of the whole sample list, the name and the slot. irMessageParams
 * packs the slot, a zero field, that checksum, the name and the first 4096 sample bytes.
 */
#include "common/task/ir_import/ir_message.h"

#include "common/task/ir_import/wav_ir_data.h"

#include <numeric>
#include <vector>

namespace {

std::uint32_t byteSum(const QByteArray& bytes) {
    return std::accumulate(
        bytes.begin(), bytes.end(), std::uint32_t{0},
        [](std::uint32_t s, char c) { return s + static_cast<std::uint8_t>(c); });
}

}  // namespace

QString irNameForFile(const QString& fileName) {
    QString name = fileName;
    name.remove(QStringLiteral(".wav"), Qt::CaseSensitive);
    return name.left(kIrNameChars);
}

std::uint32_t irChecksum(const QByteArray& sampleList, const QString& irName, std::int32_t slot) {
    const auto s = static_cast<std::uint32_t>(slot);
    // The slot's four bytes are added one by one, not as one number: slot 3 gives 3, and slot
    // 0x0102 gives 2 + 1 = 3.
    const std::uint32_t slotSum = (s & 0xFF) + ((s >> 8) & 0xFF) + ((s >> 16) & 0xFF) + (s >> 24);
    return byteSum(sampleList) + byteSum(irName.toUtf8()) + slotSum;
}

RvParamMap irMessageParams(std::int32_t slot, const QString& irName, const QByteArray& sampleList) {
    std::vector<std::int64_t> data(kIrDataBytes, 0);
    // A list shorter than 4096 bytes leaves the rest of the data zero, while the checksum still
    // covers the whole list.
    const qsizetype sent = std::min<qsizetype>(sampleList.size(), kIrDataBytes);
    for (qsizetype i = 0; i < sent; ++i) data[i] = static_cast<std::uint8_t>(sampleList[i]);
    const std::uint32_t checksum = irChecksum(sampleList, irName, slot);
    return RvParamMap{
        {"idnum", RvMapDataEle::integer(slot)},
        {"empty", RvMapDataEle::integer(0)},
        // The low 32 bits as the encoder's signed 32-bit integer.
        {"CheckSum", RvMapDataEle::integer(static_cast<std::int32_t>(checksum))},
        {"IRName", RvMapDataEle::text(irName, kIrNameBytes)},
        {"IRdata", RvMapDataEle::chars(std::move(data), kIrDataBytes)},
    };
}
