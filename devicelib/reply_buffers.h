#pragma once

#include <cstdint>
#include <span>

namespace devicelib {

// Keeps the bytes of posted replies alive until the host has surely handled them. The host reads
// a reply's bytes when it handles the posted list, some time after the post, possibly after the
// device was disconnected; so every buffer is kept for 30 s whatever happens to its device. To
// stay bounded, the oldest buffers go early once more than 64 MiB are held.
class ReplyBuffers {
public:
    static std::uint8_t* keep(std::span<const std::uint8_t> bytes);
    // Frees a buffer at once (its post failed, so nobody will read it).
    static void release(const std::uint8_t* buffer);
    // Frees what has been kept long enough.
    static void prune();
    static std::size_t heldBytes();
};

}  // namespace devicelib
