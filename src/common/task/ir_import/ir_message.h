#pragma once

#include "common/usb_tools/rv_map_data_ele.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The IR message: one file for one user IR slot, written to 0x14000001.
//   "idnum" int 4      slot 0..19
//   "empty" int 4      0
//   "CheckSum" int 4   see irChecksum
//   "IRName" string 20 the IR name, zero-filled
//   "IRdata" charArray 4096  the first 4096 bytes of the sample list
inline constexpr std::uint32_t kIrDataAddress = 0x14000001;
inline constexpr int kIrNameBytes = 20;
inline constexpr int kIrNameChars = 16;

// The file name without any ".wav" (only the lower-case form), cut to 16 characters.
QString irNameForFile(const QString& fileName);

// Sum of every byte of the whole sample list (also the bytes beyond the 4096 that are sent),
// of the name's UTF-8 bytes and of the slot's four little-endian bytes; the low 32 bits. The
// pedal expects this sum even though it covers samples it never receives.
std::uint32_t irChecksum(const QByteArray& sampleList, const QString& irName, std::int32_t slot);

RvParamMap irMessageParams(std::int32_t slot, const QString& irName, const QByteArray& sampleList);
