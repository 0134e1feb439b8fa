#pragma once

#include <functional>

// The requests a knob's change action makes. They belong to the device model, which sits
// above the catalogue and installs them at start-up; until it does, changes go nowhere.
struct CatalogueModelHooks {
    // Sends parameter `paraIndex` (a knob position) of the slot at the selected chain
    // position to the pedal.
    static std::function<void(int paraIndex, double value)>& algKnobChangeValue();
    // Writes parameter `id` of the slot at the selected chain position into the current
    // preset, locally and without a message (a sync partner's new value).
    static std::function<void(int id, double value)>& algKnobChangeSyncValue();
};
