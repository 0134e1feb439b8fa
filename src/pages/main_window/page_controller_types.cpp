/*
 * Adds the effect, algorithm and preset list controller kinds; the static flag makes later calls
 * return at once.
 */
#include "pages/main_window/page_controller_types.h"

void addPageControllerTypes() {
    static bool added = false;
    if (added) return;
    added = true;
    addEffectControllerType();
    addAlgorithmControllerType();
    addPresetListControllerTypes();
}
