/*
 * Holds the two process-wide hooks through which knob changes leave the catalogue, and builds each
 * knob's change action around them. Both hooks start empty; until they are assigned, actions only
 * log and re-range.
 */
#include "model/catalogue/rv_knob_change.h"

#include "model/catalogue/catalogue_model_hooks.h"

#include <QDebug>

std::function<void(int, double)>& CatalogueModelHooks::algKnobChangeValue() {
    // Function-local statics, so every caller shares one hook, and it exists before any use during
    // static initialisation.
    static std::function<void(int, double)> hook;
    return hook;
}

std::function<void(int, double)>& CatalogueModelHooks::algKnobChangeSyncValue() {
    static std::function<void(int, double)> hook;
    return hook;
}

void changeSyncModelWithSyncIndex(const RvAlgorithmModel& algorithm, int switchPosition, bool on) {
    const RvKnobModelPtr partner = algorithm.rerangeSyncPartner(switchPosition, on);
    if (!partner) return;
    // The partner's ID, not its position, goes to the sync hook, together with the value that
    // re-ranging set (4 when on).
    if (const auto& write = CatalogueModelHooks::algKnobChangeSyncValue()) write(partner->ID, partner->value);
}

std::function<void(const RvKnobValue&)> makeKnobChangeAction(const std::weak_ptr<RvAlgorithmModel>& model,
                                                             int position) {
    return [model, position](const RvKnobValue& change) {
        const auto& send = CatalogueModelHooks::algKnobChangeValue();
        // When the lock fails because the model has been dropped, the switch still sends its value
        // but re-ranges no partner.
        if (const bool* on = std::get_if<bool>(&change)) {
            qDebug().nospace() << "knobValue: " << *on;
            if (send) send(position, *on ? 1.0 : 0.0);
            if (const auto algorithm = model.lock()) changeSyncModelWithSyncIndex(*algorithm, position, *on);
        } else {
            const double value = std::get<double>(change);
            qDebug().nospace() << "knobValue: " << value;
            if (send) send(position, value);
        }
    };
}
