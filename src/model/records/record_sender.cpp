/*
 * Sends record writes (type 18) and reads (type 17) to the sender installed in a function-local
 * static. When none is installed, they go to rvSendMessage or rvRequestMessage instead.
 */
#include "model/records/record_sender.h"

#include "common/usb_tools/rv_device_api.h"

namespace {
RecordSender& installedSender() {
    static RecordSender sender;
    return sender;
}
}  // namespace

void setRecordSender(RecordSender sender) {
    installedSender() = std::move(sender);
}

bool recordSendMessage(std::uint32_t address, const RvParamMap& params) {
    if (installedSender()) return installedSender()({address, params, 18});
    return rvSendMessage(address, params);
}

bool recordRequestMessage(std::uint32_t address, std::optional<RvParamMap> params) {
    // For an installed sender, a read without a map carries an empty map.
    if (installedSender()) return installedSender()({address, params.value_or(RvParamMap{}), 17});
    return rvRequestMessage(address, std::move(params));
}
