#include "multi_window/settings_window_link.h"

#include "common/usb_tools/rv_device_manager.h"

#include <QDebug>

namespace {

// As often as the main window checks its own device.
constexpr int kCheckMs = 1000;

}  // namespace

SettingsWindowLink::SettingsWindowLink(QObject* parent) : QObject(parent) {
    check_.setInterval(kCheckMs);
    connect(&check_, &QTimer::timeout, this, [this] { up(); });
}

RvDevice* SettingsWindowLink::adopt(void* handle) {
    RvDeviceManager& manager = RvDeviceManager::instance();
    adopted_ = true;
    RvDevice* device = manager.adoptDeviceHandle(handle);
    // The check joins the session: the library starts the handshake in the background and
    // waits only a moment for it.
    manager.checkDeviceConnecting(device);
    check_.start();
    return device;
}

bool SettingsWindowLink::up() {
    if (!adopted_) return false;  // no handle yet; asking the manager would make one
    RvDeviceManager& manager = RvDeviceManager::instance();
    RvDevice* current = manager.getCurrentDevice();
    if (current && manager.checkDeviceConnecting(current)) return true;
    check_.stop();
    if (!current) return false;
    qDebug().noquote() << "the link to the pedal ended: this window sends nothing more";
    // Every device of the run carries the handle of the link that ended.
    while (RvDevice* device = manager.getCurrentDevice()) manager.disConnectDevice(device);
    emit ended();
    return false;
}
