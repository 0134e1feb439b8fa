/*
 * Implements the single binding to the device library. The constructor opens the library and
 * installs the host's API table once it is loaded. Each public method forwards to RvLibTools and
 * turns an absent result into false, -1, 0 or an empty text. Methods that take callbacks store
 * them in static slots before calling the library, which is handed the static entry points. Each
 * entry point then passes its arguments to whatever its slot holds at that moment. Lists posted to
 * a device's message port are decoded by _handleNativeMessage into the same entry points, with the
 * event bus flushed around each one.
 */
#include "common/usb_tools/device_manager.h"

#include "common/event_bus/global_event_bus.h"
#include "platform/message_port.h"
#include "platform/velmora_api_table.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdlib>
#include <cstring>

// A default-constructed slot is empty, and an entry point with an empty slot does nothing. Each
// slot is replaced by the next call that installs it.
DeviceManager::ScanFunction DeviceManager::_scanInDeviceCallbackReference;
DeviceManager::ScanFunction DeviceManager::_scanOutDeviceCallbackReference;
DeviceManager::ProgressFunction DeviceManager::_processCallback;
DeviceManager::ReceiveFunction DeviceManager::_reviceCallback;
DeviceManager::StateFunction DeviceManager::_stateCallback;
DeviceManager::SentFunction DeviceManager::_sendCallback;

namespace {

// A text for the library that it keeps: allocated with malloc so the library may free it.
char* keptText(const QString& text) {
    // Copies the UTF-8 bytes into a block one byte longer, zero-filled by calloc, so the copy
    // always ends with a terminating zero; a 5-byte text gets a 6-byte block whose last byte stays
    // 0.
    const QByteArray utf8 = text.toUtf8();
    char* copy = static_cast<char*>(std::calloc(utf8.size() + 1, 1));
    // When allocation fails, the null pointer is returned as is and callers pass it on to the
    // library.
    if (copy) std::memcpy(copy, utf8.constData(), utf8.size());
    return copy;
}

template <class Fn, class... Args>
void forward(const Fn& slot, Args... args) {
    // An empty slot drops the callback without any notice.
    if (slot) {
        auto fn = slot;  // the callback may replace the slot
        fn(args...);
    }
}

}  // namespace

DeviceManager& DeviceManager::instance() {
    // The manager and its RvLibTools are never destroyed, so the entry points handed to the
    // library keep a live object behind them.
    static DeviceManager* manager = new DeviceManager();  // lives to the end of the run
    return *manager;
}

QString DeviceManager::libraryPath() {
    // The path is built on each call from the executable's folder, not from the working directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/lib/libZuDEREroro.so");
}

DeviceManager::DeviceManager() : rvLibTools_(std::make_unique<RvLibTools>(libraryPath())) {
    // The bridge is set up once, as soon as the library is open (now or at a later try).
    rvLibTools_->setOnLoaded([this] { rvLibTools_->initApiBridge(velmoraHostApiTable()); });
    // This runs after setOnLoaded, so a load that succeeds here also triggers the bridge setup.
    rvLibTools_->ensureLoaded();
}

bool DeviceManager::timerCallback(void* handle, int mode) {
    return rvLibTools_->timerCallback(handle, mode);
}

bool DeviceManager::checkDeviceConnecting(void* handle) {
    // An absent result, meaning the library could not be called, is read as not connected.
    return rvLibTools_->checkDeviceConnecting(handle).value_or(false);
}

bool DeviceManager::disconnectDevice(void* handle) {
    return rvLibTools_->disConnectDevice(handle);
}

bool DeviceManager::registerSendPort(void* handle, std::int64_t portNumber) {
    return rvLibTools_->registerSendPort(handle, portNumber);
}

int DeviceManager::sendMidiMessage(void* handle, std::uint32_t address, std::uint8_t* bytes,
                                   std::int32_t length, int type) {
    // The address is converted to signed 32 bits for the library, so values above 0x7FFFFFFF
    // arrive negative. -1 marks a send the library could not take.
    return rvLibTools_
        ->sendMidiMessage(handle, static_cast<std::int32_t>(address), bytes, length, type)
        .value_or(-1);
}

bool DeviceManager::scanInDevice(ScanFunction callback) {
    // The slot is set before the call because the library may answer from inside scanInDevice.
    _scanInDeviceCallbackReference = std::move(callback);
    const QByteArray name = QByteArrayLiteral("Velmora");  // freed when the call returns
    return rvLibTools_->scanInDevice(name.constData(), &DeviceManager::onDataReceived1);
}

bool DeviceManager::scanOutDevice(ScanFunction callback) {
    _scanOutDeviceCallbackReference = std::move(callback);
    const QByteArray name = QByteArrayLiteral("Velmora");
    return rvLibTools_->scanOutDevice(name.constData(), &DeviceManager::onDataReceived2);
}

void* DeviceManager::connectDevice(int inPort, int outPort, MessagePort& messagePort,
                                   ReceiveFunction receive, StateFunction state,
                                   SentFunction sent) {
    // All three slots are replaced before connecting, so callbacks for any earlier device now
    // reach these new functions.
    _reviceCallback = std::move(receive);
    _stateCallback = std::move(state);
    _sendCallback = std::move(sent);
    // The text from keptText is handed to the library and is not freed on this side.
    auto handle = rvLibTools_->connectDevice(
        inPort, outPort, keptText(QStringLiteral("97")), &DeviceManager::onDataReceived3,
        &DeviceManager::onDataReceived4, &DeviceManager::onDataReceived5);
    if (!handle) return nullptr;  // the library could not be called; the reason was printed
    // The port's number is registered under the new handle before listening starts, so lists
    // posted for this handle reach handlePortMessage.
    rvLibTools_->registerSendPort(*handle, messagePort.number());
    messagePort.listen(&DeviceManager::handlePortMessage);
    return *handle;
}

void DeviceManager::setDeviceProcess(void* handle, ProgressFunction progress) {
    _processCallback = std::move(progress);
    rvLibTools_->setMidiProcess(handle, &DeviceManager::onDataReceivedPrecess);
}

int DeviceManager::deviceStartUpdateFirmware(void* handle, const QString& path) {
    // The path is copied with keptText. -1 means the library could not be called.
    return rvLibTools_->deviceStartUpdate(handle, keptText(path)).value_or(-1);
}

int DeviceManager::toolStartCompress(std::uint8_t* source, int length, std::uint8_t* destination) {
    // 0 stands for an uncalled library; runCompression treats it like an empty result.
    return rvLibTools_->toolStartCompress(source, length, destination).value_or(0);
}

int DeviceManager::toolStartDeCompress(std::uint8_t* source, int length,
                                       std::uint8_t* destination) {
    return rvLibTools_->toolStartDecompress(source, length, destination).value_or(0);
}

QString DeviceManager::getNormalWav(const QString& path) {
    // A null result, from the library or from an uncalled library, gives the empty text.
    const char* result = rvLibTools_->getNormalWav(keptText(path)).value_or(nullptr);
    return result ? QString::fromUtf8(result) : QString();
}

void DeviceManager::onDataReceived1(std::int32_t* ports, std::int32_t count) {
    // With null ports or a zero count, the slot still receives the call with those values.
    forward(_scanInDeviceCallbackReference, static_cast<const std::int32_t*>(ports), count);
}

void DeviceManager::onDataReceived2(std::int32_t* ports, std::int32_t count) {
    forward(_scanOutDeviceCallbackReference, static_cast<const std::int32_t*>(ports), count);
}

void DeviceManager::onDataReceivedPrecess(void* handle, std::int32_t kind, std::int32_t current,
                                          std::int32_t total, std::int32_t extra) {
    forward(_processCallback, handle, kind, current, total, extra);
}

void DeviceManager::onDataReceived3(void* handle, std::uint32_t address, std::uint8_t* bytes,
                                    std::uint32_t length, std::int32_t extra) {
    forward(_reviceCallback, handle, address, static_cast<const std::uint8_t*>(bytes), length,
            extra);
}

void DeviceManager::onDataReceived4(void* handle, std::int32_t state) {
    forward(_stateCallback, handle, state);
}

void DeviceManager::onDataReceived5(void* handle, std::int32_t id, std::int32_t a, std::int32_t b) {
    forward(_sendCallback, handle, id, a, b);
}

void DeviceManager::handlePortMessage(const std::vector<std::int64_t>& message) {
    GlobalEventBus::instance().flush();
    _handleNativeMessage(message);
    GlobalEventBus::instance().flush();
}

void DeviceManager::_handleNativeMessage(const std::vector<std::int64_t>& message) {
    // A list needs at least the kind and the entry point; anything shorter is ignored.
    if (message.size() < 2) return;
    const std::int64_t kind = message[0];
    const auto entry = static_cast<std::uintptr_t>(message[1]);
    // Each element is an int64 that holds either a pointer or a number. The i32 and u32 helpers
    // keep only the low 32 bits.
    auto pointer = [&](std::size_t i) { return reinterpret_cast<void*>(message[i]); };
    auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(message[i]); };
    auto u32 = [&](std::size_t i) { return static_cast<std::uint32_t>(message[i]); };
    // Only the entry point the library was given for the shape is ever called: a posted
    // address is never trusted as code.
    auto is = [entry](auto fn) { return entry == reinterpret_cast<std::uintptr_t>(fn); };
    switch (kind) {
        case 0:
            // State shape: [0, entry, handle, state], with four elements.
            if (message.size() >= 4 && is(&DeviceManager::onDataReceived4))
                onDataReceived4(pointer(2), i32(3));
            break;
        case 1:
            // Reply shape: [1, entry, handle, address, bytes pointer, length, extra], with seven
            // elements. The bytes pointer is taken from the posted list itself.
            if (message.size() >= 7 && is(&DeviceManager::onDataReceived3))
                onDataReceived3(pointer(2), u32(3), static_cast<std::uint8_t*>(pointer(4)), u32(5),
                                i32(6));
            break;
        case 2:
            // Progress shape: [2, entry, handle, kind, current, total, extra], with seven
            // elements.
            if (message.size() >= 7 && is(&DeviceManager::onDataReceivedPrecess))
                onDataReceivedPrecess(pointer(2), i32(3), i32(4), i32(5), i32(6));
            break;
        // Any other kind, including the sent callback of onDataReceived5, has no posted shape and
        // is ignored.
        default:
            break;
    }
}
