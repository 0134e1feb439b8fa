/*
 * Answers the preset record's catalogue questions by asking the center for the current model of a
 * module and fxid on every call, so nothing is cached between calls. Knob lists are copied out
 * field by field into `CatalogueKnobInfo` values, while the sync calls change the center's knob
 * records in place.
 */
#include "model/catalogue/rv_catalogue_lookup.h"

#include "model/catalogue/rv_model_manager_center.h"

std::optional<std::vector<CatalogueKnobInfo>> RvCatalogueLookup::algorithmKnobs(int module, int fxid) const {
    const RvAlgorithmModelPtr model = center_.getAlgorithm(module, fxid);
    // An unknown module or fxid gives nullopt rather than an empty list, so a caller can tell a
    // missing model from one without knobs.
    if (!model) return std::nullopt;
    std::vector<CatalogueKnobInfo> knobs;
    knobs.reserve(std::size_t(model->knobs.size()));
    for (const RvKnobModelPtr& knob : model->knobs) {
        CatalogueKnobInfo info;
        info.id = knob->ID;
        info.position = knob->position;
        info.widgetType = knob->widgetType;
        info.sync = knob->sync;
        info.value = knob->value;
        info.min = knob->min;
        info.max = knob->max;
        info.step = knob->step;
        knobs.push_back(info);
    }
    return knobs;
}

std::optional<SyncPartnerValue> RvCatalogueLookup::machineChangeSyncModelWithSyncIndex(int module, int fxid,
                                                                                       int switchPosition,
                                                                                       bool on) {
    const RvAlgorithmModelPtr model = center_.getAlgorithm(module, fxid);
    if (!model) return std::nullopt;
    const RvKnobModelPtr partner = model->rerangeSyncPartner(switchPosition, on);
    if (!partner) return std::nullopt;
    // The partner's value after re-ranging is 4 when turned on, and the file's value when turned
    // off.
    return SyncPartnerValue{partner->ID, partner->value};
}

void RvCatalogueLookup::restoreSyncPartners(int module, int fxid) {
    const RvAlgorithmModelPtr model = center_.getAlgorithm(module, fxid);
    if (!model) return;
    // Puts every paired switch's partner back on the file's range. The switch's own value is left
    // as it is, and no hook is called.
    for (const RvKnobModelPtr& knob : model->knobs)
        if (knob->isSwitch() && knob->sync >= 0) model->rerangeSyncPartner(knob->position, false);
}

void installCatalogueLookup() {
    // A function-local static: it is built on the first call, and the same lookup is installed
    // again on any later call.
    static RvCatalogueLookup lookup(RvModelManagerCenter::sharedInstance());
    setCatalogueLookup(&lookup);
}
