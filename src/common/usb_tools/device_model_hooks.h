#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The device link hands every reply to the device model's decoder and, when the last device
// goes away, has the model cleared. The model sits above the link, so it installs these two
// functions at start-up; until it does, replies are only logged.
struct DeviceModelHooks {
    // Called with each reply's address and a copy of its bytes (values 0 to 255).
    static std::function<void(std::uint32_t address, const std::vector<std::uint8_t>& bytes)>&
    analysisData();
    // Called when the last device has gone.
    static std::function<void()>& cleanCache();
};
