#pragma once

#include "common/usb_tools/rv_map_data_ele.h"

#include <cstdint>
#include <functional>
#include <optional>

// The records' requests go to the pedal through the current device. Tests that check the
// messages without a pedal install a sender of their own.
struct RecordMessage {
    std::uint32_t address = 0;
    RvParamMap params;
    int type = 18;  // 17 read, 18 write
};

using RecordSender = std::function<bool(const RecordMessage&)>;

// nullptr (an empty function) restores the device.
void setRecordSender(RecordSender sender);

// A write (type 18); false when no device is connected.
bool recordSendMessage(std::uint32_t address, const RvParamMap& params);
// A read (type 17); without a map the payload is empty.
bool recordRequestMessage(std::uint32_t address, std::optional<RvParamMap> params = std::nullopt);
