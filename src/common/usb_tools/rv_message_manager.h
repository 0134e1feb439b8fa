#pragma once

#include "common/usb_tools/rv_map_data_ele.h"

#include <cstdint>
#include <vector>

// Turns a request's parameter map into its payload: the elements' encoded values one after
// the other, with no names, counts or padding between them. Stateless.
class RvMessageManager {
public:
    static RvMessageManager& instance();

    // Payload values, 0 to 255 except the items of a "charArray", which are passed as they
    // are (the sender keeps the low 8 bits of every value).
    std::vector<std::int64_t> makeDataList(const RvParamMap& params) const;

    // `count` bytes of `value`, least significant first, two's complement; from the ninth byte
    // on every byte is the sign byte.
    static std::vector<std::int64_t> coverIntToList(std::int64_t value, int count);
    // The 4 bytes of `value` rounded to an IEEE-754 single, least significant first.
    static std::vector<std::int64_t> coverFloatTocharList(double value);

private:
    RvMessageManager() = default;
};
