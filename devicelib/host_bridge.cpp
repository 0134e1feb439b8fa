/*
 * Holds the host's posting table in an atomic pointer, and posting fails while no usable table is
 * set.
 */
#include "devicelib/host_bridge.h"

#include <atomic>

namespace devicelib {
namespace {
std::atomic<const VelmoraApiTable*> hostTable{nullptr};
}

void setHostTable(const VelmoraApiTable* table) {
    // Tables below version 1 or without postIntegers are stored as null.
    hostTable = (table && table->version >= 1 && table->postIntegers) ? table : nullptr;
}

bool postToHost(std::int64_t port, std::span<const std::int64_t> values) {
    const VelmoraApiTable* table = hostTable;
    return table &&
           table->postIntegers(port, values.data(), static_cast<std::int32_t>(values.size()));
}

}  // namespace devicelib
