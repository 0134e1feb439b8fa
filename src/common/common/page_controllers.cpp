/*
 * Keeps one registration callback and one removal callback per page-controller slot in a fixed
 * table. The registrations run in slot order, and on clean-up the model singletons are dropped
 * before the removals run.
 */
#include "common/common/page_controllers.h"

#include "model/records/global_data_struct.h"
#include "model/records/preset_dimensions.h"
#include "model/records/rv_global_eq_model.h"
#include "model/rv_model_preset_control.h"

#include <array>

namespace {

struct Entry {
    std::function<void()> registerLazy;
    std::function<void()> remove;
};

std::array<Entry, 4>& entries() {
    static std::array<Entry, 4> table;
    return table;
}

}  // namespace

void page_controllers_detail::add(PageControllerSlot slot, std::function<void()> registerLazy,
                                  std::function<void()> remove) {
    // Adding to a slot that is already filled replaces both of its callbacks.
    entries()[static_cast<std::size_t>(slot)] = {std::move(registerLazy), std::move(remove)};
}

void registerPageControllers() {
    // Empty slots, whose page never added a type, are skipped.
    for (const Entry& e : entries())
        if (e.registerLazy) e.registerLazy();
}

void cleanCache() {
    RvModelPresetControl::dropInstance();
    RvGlobalEQModel::dropSharedInstance();
    GlobalDataStruct::dropSharedInstance();
    resetProgramPresetDimensions();
    // QObject controllers are deleted later, so a call under way on one finishes first.
    for (const Entry& e : entries())
        if (e.remove) e.remove();
}
