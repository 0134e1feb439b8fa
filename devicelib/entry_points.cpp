// The exported functions of the device library.

#include "devicelib/device_api.h"
#include "devicelib/host_bridge.h"
#include "devicelib/pedal_socket.h"
#include "devicelib/regular_file.h"
#include "devicelib/reply_buffers.h"
#include "devicelib/scan_probe.h"
#include "devicelib/session_registry.h"
#include "wire/unix_socket.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxFirmwareFile = 256 << 20;

// Takes over a malloc'd text given to the library (see device_api.h).
std::string takeText(const char* text) {
    if (!text) return {};
    std::string copy(text);
    std::free(const_cast<char*>(text));
    return copy;
}

}  // namespace

using devicelib::SessionRegistry;

VELMORA_EXPORT std::intptr_t InitApiBridge(const VelmoraApiTable* table) {
    devicelib::setHostTable(table);
    return table ? 1 : 0;
}

VELMORA_EXPORT void registerSendPort(void* handle, std::int64_t port) {
    if (auto s = SessionRegistry::find(handle)) s->registerPort(port);
}

// Mode 9 (no handle): the library's own housekeeping, keep-alive questions included. Mode 0:
// the device's send-done notices. Mode 2: the next chunk of a firmware transfer.
VELMORA_EXPORT void timerCallback(void* handle, std::int32_t mode) {
    if (!handle) {
        devicelib::ReplyBuffers::prune();
        devicelib::ScanProbe::deliverReady();
        SessionRegistry::keepAlive();
        return;
    }
    auto s = SessionRegistry::find(handle);
    if (!s) return;
    if (mode == 0)
        s->deliverSentNotices();
    else if (mode == 2)
        s->firmwareTick();
}

VELMORA_EXPORT void scanInDevice(const char* name, ScanCallback callback) {
    devicelib::ScanProbe::ask(name, callback, true);
}

VELMORA_EXPORT void scanOutDevice(const char* name, ScanCallback callback) {
    devicelib::ScanProbe::ask(name, callback, false);
}

VELMORA_EXPORT void* connectDevice(std::int32_t inPort, std::int32_t outPort, const char* text,
                                   ReceiveCallback receive, StateCallback state,
                                   SentCallback sent) {
    takeText(text);  // the connection text carries nothing for the virtual pedal
    auto s = devicelib::DeviceSession::open(inPort, outPort, {receive, state, sent});
    if (!s) return nullptr;
    void* handle = s->handle();
    SessionRegistry::add(std::move(s));
    return handle;
}

VELMORA_EXPORT void disConnectDevice(void* handle) {
    SessionRegistry::closeLater(SessionRegistry::remove(handle));
}

VELMORA_EXPORT bool checkDeviceConnecting(void* handle) {
    const auto s = SessionRegistry::findOrAttach(handle);
    return s && s->alive();
}

VELMORA_EXPORT std::int32_t sendMidiMessage(void* handle, std::int32_t address, std::uint8_t* bytes,
                                            std::int32_t length, std::int32_t type) {
    // The payload is the library's from here on; it is copied into the frame and freed.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    if (length < 0 || (length > 0 && !bytes) ||
        static_cast<std::uint32_t>(length) > wire::kMaxBody - 8)
        return -1;
    const auto s = SessionRegistry::findOrAttach(handle);
    if (!s) return -1;
    return s->send(static_cast<std::uint32_t>(address), type,
                   std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length)));
}

VELMORA_EXPORT std::int32_t deviceProcessCallback(void* handle, ProgressCallback callback) {
    const auto s = SessionRegistry::find(handle);
    if (!s) return -1;
    s->setProgress(callback);
    return 0;
}

// 0 when the transfer started; 1 without a session, 2 when the file cannot be read or is empty,
// 3 while another transfer runs.
VELMORA_EXPORT std::int32_t deviceStartUpdate(void* handle, const char* path) {
    const std::string file = takeText(path);
    const auto s = SessionRegistry::find(handle);
    if (!s || !s->alive()) return 1;
    auto image = devicelib::readRegularFile(file, kMaxFirmwareFile);
    if (!image) return 2;
    return s->startFirmware(std::move(*image));
}
