// Preset data compression: zlib streams, never more than the caller's 50,000 bytes of room.

#include "devicelib/device_api.h"

#include <zlib.h>

namespace {
constexpr uLongf kOutputRoom = 50000;
}

VELMORA_EXPORT std::int32_t toolStartCompress(std::uint8_t* in, std::int32_t length,
                                              std::uint8_t* out) {
    if (!in || !out || length <= 0) return 0;
    uLongf written = kOutputRoom;
    if (compress2(out, &written, in, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK)
        return 0;  // also when the result would not fit
    return static_cast<std::int32_t>(written);
}

VELMORA_EXPORT std::int32_t toolStartDecompress(std::uint8_t* in, std::int32_t length,
                                                std::uint8_t* out) {
    if (!in || !out || length <= 0) return 0;
    uLongf written = kOutputRoom;
    if (uncompress(out, &written, in, static_cast<uLong>(length)) != Z_OK) return 0;
    return static_cast<std::int32_t>(written);
}
