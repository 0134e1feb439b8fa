/*
 * Wraps each function of the device library in a method that looks its symbol up lazily and
 * reports a missing library or symbol through the return value. Every wrapper calls resolve, which
 * reuses the pointer cached in the slot, or else asks ensureLoaded to load the library and then
 * looks the symbol up by name. The onLoaded hook fires inside ensureLoaded on the first successful
 * load, so it runs before any wrapped function is called. Wrappers of void functions return true
 * when the call was made; the others return std::nullopt when the function could not be reached.
 */
#include "common/usb_tools/rv_lib_tools.h"

#include <QDebug>
#include <QFileInfo>

RvLibTools::RvLibTools(QString path) : library_(std::move(path)) {}

bool RvLibTools::ensureLoaded() {
    // isLoaded is checked first so a loaded library is not loaded twice; a failed load caches
    // nothing, so the next call tries load() again.
    if (!library_.isLoaded() && !library_.load()) {
        // QLibrary reports the last name variant it tried; a missing file is said plainly.
        const QString reason = QFileInfo::exists(library_.fileName())
                                   ? library_.errorString()
                                   : QStringLiteral("no such file");
        qWarning().noquote() << "device library not loaded:" << library_.fileName() + u':'
                             << reason;
        return false;
    }
    // ensureLoaded runs on every lookup that has no cached pointer, so without this flag the hook
    // would fire again for each new symbol.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        if (onLoaded_) onLoaded_();
    }
    return true;
}

template <class Fn>
Fn RvLibTools::resolve(Slot<Fn>& slot) {
    // A cached pointer skips both the load check and the lookup.
    if (slot.fn) return slot.fn;
    if (!ensureLoaded()) return nullptr;
    // The untyped pointer from QLibrary is cast to the slot's Fn, so each Fn in the header has to
    // match the exported function's real signature.
    slot.fn = reinterpret_cast<Fn>(library_.resolve(slot.name));
    // A missing symbol leaves slot.fn null, so it is looked up and warned about again on every
    // later call.
    if (!slot.fn) {
        qWarning().noquote() << "device library function missing:" << library_.fileName() + u':'
                             << QString::fromLatin1(slot.name) + u':' << library_.errorString();
    }
    return slot.fn;
}

std::optional<std::intptr_t> RvLibTools::initApiBridge(const VelmoraApiTable* table) {
    if (auto fn = resolve(initApiBridge_)) return fn(table);
    return std::nullopt;
}

bool RvLibTools::registerSendPort(void* handle, std::int64_t port) {
    // The comma expression makes the void call and then yields true.
    if (auto fn = resolve(registerSendPort_)) return fn(handle, port), true;
    return false;
}

bool RvLibTools::timerCallback(void* handle, std::int32_t mode) {
    if (auto fn = resolve(timerCallback_)) return fn(handle, mode), true;
    return false;
}

bool RvLibTools::scanInDevice(const char* name, rvnative::ScanCallback callback) {
    if (auto fn = resolve(scanInDevice_)) return fn(name, callback), true;
    return false;
}

bool RvLibTools::scanOutDevice(const char* name, rvnative::ScanCallback callback) {
    if (auto fn = resolve(scanOutDevice_)) return fn(name, callback), true;
    return false;
}

std::optional<void*> RvLibTools::connectDevice(std::int32_t inPort, std::int32_t outPort,
                                               const char* text, rvnative::ReceiveCallback receive,
                                               rvnative::StateCallback state,
                                               rvnative::SentCallback sent) {
    if (auto fn = resolve(connectDevice_)) return fn(inPort, outPort, text, receive, state, sent);
    return std::nullopt;
}

bool RvLibTools::disConnectDevice(void* handle) {
    if (auto fn = resolve(disConnectDevice_)) return fn(handle), true;
    return false;
}

// std::nullopt means the function could not be reached, which is distinct from a false answer from
// the library.
std::optional<bool> RvLibTools::checkDeviceConnecting(void* handle) {
    if (auto fn = resolve(checkDeviceConnecting_)) return fn(handle);
    return std::nullopt;
}

std::optional<std::int32_t> RvLibTools::sendMidiMessage(void* handle, std::int32_t address,
                                                        std::uint8_t* bytes, std::int32_t length,
                                                        std::int32_t type) {
    if (auto fn = resolve(sendMidiMessage_)) return fn(handle, address, bytes, length, type);
    return std::nullopt;
}

std::optional<std::int32_t> RvLibTools::setMidiProcess(void* handle,
                                                       rvnative::ProgressCallback callback) {
    // This method resolves the library's "deviceProcessCallback" symbol.
    if (auto fn = resolve(deviceProcessCallback_)) return fn(handle, callback);
    return std::nullopt;
}

std::optional<std::int32_t> RvLibTools::deviceStartUpdate(void* handle, const char* path) {
    if (auto fn = resolve(deviceStartUpdate_)) return fn(handle, path);
    return std::nullopt;
}

std::optional<std::int32_t> RvLibTools::toolStartCompress(std::uint8_t* in, std::int32_t length,
                                                          std::uint8_t* out) {
    if (auto fn = resolve(toolStartCompress_)) return fn(in, length, out);
    return std::nullopt;
}

std::optional<std::int32_t> RvLibTools::toolStartDecompress(std::uint8_t* in, std::int32_t length,
                                                            std::uint8_t* out) {
    if (auto fn = resolve(toolStartDecompress_)) return fn(in, length, out);
    return std::nullopt;
}

// The returned pointer is passed on exactly as the library gave it; this wrapper neither copies it
// nor frees it.
std::optional<const char*> RvLibTools::getNormalWav(const char* path) {
    if (auto fn = resolve(getNormalWav_)) return fn(path);
    return std::nullopt;
}
