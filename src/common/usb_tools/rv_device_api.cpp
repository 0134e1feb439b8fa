/*
 * Both helpers look up the current device through currentDeviceOrLog, which logs the address in
 * hexadecimal when no device exists. They discard the returned message record and report only
 * whether a device took the message.
 */
#include "common/usb_tools/rv_device_api.h"

#include <QDebug>
#include <QString>

namespace {

RvDevice* currentDeviceOrLog(std::uint32_t address) {
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device)
        qDebug().noquote() << "no device connected, message not sent: 0x" +
                                  QString::number(address, 16);
    return device;
}

}  // namespace

bool rvSendMessage(std::uint32_t address, const RvParamMap& params) {
    RvDevice* device = currentDeviceOrLog(address);
    if (!device) return false;
    device->sendMessage(address, params);
    return true;
}

bool rvRequestMessage(std::uint32_t address, std::optional<RvParamMap> params) {
    RvDevice* device = currentDeviceOrLog(address);
    if (!device) return false;
    device->requestMessage(address, std::move(params));
    return true;
}
