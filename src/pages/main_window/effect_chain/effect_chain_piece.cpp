/*
 * Registers the chain's widget factory and its controller with the page-controller machinery. It
 * also routes the preset model's knob changes through the controller's selected position.
 */
#include "common/common/page_controllers.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"

QWidget* createEffectChainWidget(QWidget* parent) {
    return new RvEffectChainWidget(parent);
}

void addEffectControllerType() {
    addPageControllerType<EffectController>(PageControllerSlot::effect, [] {
        // onInit runs before the controller is handed to the registry, so it is subscribed to
        // notices and has rendered the chain by the time it is first found.
        auto controller = std::make_unique<EffectController>();
        controller->onInit();
        return controller;
    });
    // Knob changes go to the slot of the selected chain position.
    RvModelPresetControl::selectedChainPosition() = [] {
        auto& registry = DependencyRegistry::instance();
        // Falls back to -1 while no EffectController is registered or the lookup gives null, so
        // knob changes then have no chain position.
        if (!registry.isRegistered<EffectController>()) return -1;
        EffectController* controller = registry.find<EffectController>();
        return controller ? controller->currentIndex() : -1;
    };
}
