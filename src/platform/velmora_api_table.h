#pragma once

#include <cstdint>

// The table of host functions handed to the device library at load. The library declares the
// same struct on its side; keep the layout (and bump `version` when it changes).
extern "C" {
struct VelmoraApiTable {
    std::int32_t version;  // 1
    // Queues `count` integers to the message port `port` on the UI thread. Callable from any
    // thread. False when no open port has that number (the list is dropped).
    bool (*postIntegers)(std::int64_t port, const std::int64_t* values, std::int32_t count);
};
}

// The run's table, valid for the whole run.
const VelmoraApiTable* velmoraHostApiTable();
