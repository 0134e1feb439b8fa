#pragma once

// What the rest of the program uses of the device link. Every sender reaches the pedal
// through the current device:
//
//   if (RvDevice* d = RvDeviceManager::instance().getCurrentDevice()) d->sendMessage(addr, map);
//
// or, shorter, with the helpers below, which print a debug line and return false when no
// device is connected (a job that would wait for an answer then reports failure at once).

#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_device_manager.h"
#include "common/usb_tools/rv_map_data_ele.h"

#include <cstdint>
#include <optional>

// A write (type 18) to the current device; false when there is none.
bool rvSendMessage(std::uint32_t address, const RvParamMap& params);
// A read (type 17) to the current device; without a map the payload is empty.
bool rvRequestMessage(std::uint32_t address, std::optional<RvParamMap> params = std::nullopt);
