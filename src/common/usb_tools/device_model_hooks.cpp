/*
 * Holds both hooks as function-local statics, so each accessor returns the same assignable
 * function for the whole run. Assigning to it replaces the hook for every later caller; the
 * default clear does nothing.
 */
#include "common/usb_tools/device_model_hooks.h"

#include <QDebug>
#include <QString>

std::function<void(std::uint32_t, const std::vector<std::uint8_t>&)>&
DeviceModelHooks::analysisData() {
    // Until the device model installs its decoder, replies are only logged.
    static std::function<void(std::uint32_t, const std::vector<std::uint8_t>&)> hook =
        [](std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
            qDebug().noquote() << "reply without a decoder: 0x" + QString::number(address, 16)
                               << bytes.size() << "bytes";
        };
    return hook;
}

std::function<void()>& DeviceModelHooks::cleanCache() {
    static std::function<void()> hook = [] {};
    return hook;
}
