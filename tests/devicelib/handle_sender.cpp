// A second process for the link tests: given a device handle as hexadecimal text (as a settings
// window is), it sends one read through its own copy of the library.
//   devicelib_handle_sender <hex handle> <hex address>
// Prints "id=<id> connected=<0|1>"; exits 0 when the send was accepted.

#include "devicelib/library_host.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    LibraryHost host;
    void* handle = reinterpret_cast<void*>(std::strtoull(argv[1], nullptr, 16));
    const auto address = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    const std::int32_t id = host.send(handle, address, {});
    // The link is made in the background: the check answers false once the pedal refused the
    // handle, which a running pedal does at once.
    bool connected = true;
    for (int i = 0; i < 60 && connected; ++i) {
        connected = host.checkDeviceConnecting(handle);
        struct timespec ts {
            0, 5'000'000
        };
        nanosleep(&ts, nullptr);
    }
    host.timerCallback(handle, 0);
    host.disConnectDevice(handle);  // writes what is queued, then leaves the session to its owner
    std::printf("id=%d connected=%d\n", id, connected ? 1 : 0);
    return id > 0 && connected ? 0 : 1;
}
