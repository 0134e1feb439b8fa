/*
 * Builds the preset column widget and registers factories for the two controllers it reads: the
 * preset list source and the tab selection, each in its own slot.
 */
#include "common/common/page_controllers.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_widget.h"

QWidget* createPresetListWidget(QWidget* parent) {
    return new RvPresetListWidget(parent);
}

void addPresetListControllerTypes() {
    addPageControllerType<PresetListSourceController>(
        PageControllerSlot::presetListSource, [] {
            // The device model pointer is fetched when the registry runs this factory, not when
            // the type is registered.
            return std::make_unique<PresetListSourceController>(
                RvModelPresetControl::sharedPointer());
        });
    addPageControllerType<ListSelectedController>(
        PageControllerSlot::listSelected, [] { return std::make_unique<ListSelectedController>(); });
}
