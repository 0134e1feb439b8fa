/*
 * Connects the device link's and the effect catalogue's hook slots to the shared preset-control
 * model. Each installed lambda fetches the model's shared instance only when it runs, so
 * installing needs no model to exist yet.
 */
#include "model/install_device_model.h"

#include "common/common/page_controllers.h"
#include "common/usb_tools/device_model_hooks.h"
#include "model/catalogue/catalogue_model_hooks.h"
#include "model/records/preset_slot_operations.h"
#include "model/rv_model_preset_control.h"

void installDeviceModel() {
    DeviceModelHooks::analysisData() = [](std::uint32_t address,
                                          const std::vector<std::uint8_t>& bytes) {
        RvModelPresetControl::sharedInstance().analysisData(address, bytes);
    };
    // The unqualified call inside the lambda reaches the free cleanCache function, not the hook
    // slot of the same name, which is a static member of DeviceModelHooks.
    DeviceModelHooks::cleanCache() = [] { cleanCache(); };
    // A knob's change action: the value goes to the pedal; a sync partner's new value is
    // stored locally.
    CatalogueModelHooks::algKnobChangeValue() = [](int paraIndex, double value) {
        RvModelPresetControl::sharedInstance().algKnobChangeValue(paraIndex, value);
    };
    CatalogueModelHooks::algKnobChangeSyncValue() = [](int id, double value) {
        auto& model = RvModelPresetControl::sharedInstance();
        const auto& selected = RvModelPresetControl::selectedChainPosition();
        // With no selection callback set, -1 is passed as the chain position.
        algKnobChangeSyncValue(model.currentPreset.get(), selected ? selected() : -1, id, value);
    };
}
