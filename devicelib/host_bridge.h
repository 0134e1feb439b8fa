#pragma once

#include "devicelib/device_api.h"

#include <cstdint>
#include <span>

namespace devicelib {

// The host's posting table, set once by InitApiBridge.
void setHostTable(const VelmoraApiTable* table);
// Posts a list to a host port; false when there is no table or the host has no such port.
bool postToHost(std::int64_t port, std::span<const std::int64_t> values);

}  // namespace devicelib
