#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"

#include "common/common/page_controllers.h"
#include "pages/main_window/effect_chain/effect_selection_target.h"

QWidget* createAlgorithmModelEdit(QWidget* parent) {
    return new RvAlgorithmModelEdit(parent);
}

void addAlgorithmControllerType() {
    addPageControllerType<RvAlgorithmController>(PageControllerSlot::algorithm, [] {
        auto controller = std::make_unique<RvAlgorithmController>();
        controller->onInit();
        return controller;
    });
    // The chain points this controller at its selected module, making it on first use. A
    // target installed before (a test's recorder) stays.
    if (effectSelectionTarget()) return;
    effectSelectionTarget() = []() -> EffectSelectionTarget* {
        auto& registry = DependencyRegistry::instance();
        if (!registry.isRegistered<RvAlgorithmController>()) return nullptr;
        return registry.find<RvAlgorithmController>();
    };
}
