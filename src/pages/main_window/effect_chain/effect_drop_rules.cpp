/*
 * Pure functions turning a drag and the place it is dropped into an `EffectDropPlan`; none touches
 * the chain, and an empty plan (action `none`) means nothing happens. `planModuleDrop` handles
 * drops on a module using the side from `dropSideFor`, and `planHalfDrop` handles drops beside the
 * modules.
 */
#include "pages/main_window/effect_chain/effect_drop_rules.h"

#include "pages/main_window/effect_chain/effect_draging_data.h"

namespace {

// Example: with a module's left edge at 100, a picture edge from 90 to 110 is the middle, 89 is
// left and 111 is right.
constexpr int middleBand = 10;

EffectDropPlan move(int from, int to) {
    // A module that is gone (-1), an invalid destination such as -1 from an empty chain, or a drop
    // on its own place gives an empty plan.
    if (from < 0 || to < 0 || from == to) return {};
    return {EffectDropAction::move, to, from};
}

}  // namespace

EffectOnWillAccptState dropSideFor(int pictureLeft, int moduleLeft) {
    if (pictureLeft < moduleLeft - middleBand) return EffectOnWillAccptState::left;
    if (pictureLeft > moduleLeft + middleBand) return EffectOnWillAccptState::right;
    return EffectOnWillAccptState::middle;
}

EffectDropPlan planModuleDrop(const EffectDragingData& data, EffectOnWillAccptState side,
                              int target, int from) {
    if (target < 0) return {};
    // A chain module moves to the target whatever the side.
    if (data.moveExisting) return move(from, target);
    // A new module that may not be inserted is refused on modules, cover included.
    if (!data.insertNew) return {};
    switch (side) {
        case EffectOnWillAccptState::middle:
            return {EffectDropAction::cover, target, -1};
        case EffectOnWillAccptState::left:
            return {EffectDropAction::insert, target, -1};
        case EffectOnWillAccptState::right:
            // Right of the module at 3 inserts at 4, after it.
            return {EffectDropAction::insert, target + 1, -1};
    }
    return {};
}

EffectDropPlan planHalfDrop(const EffectDragingData& data, bool leftHalf, int moduleCount,
                            int from) {
    // Example: with 5 modules the right half moves to 4; a module already at 4 gives an empty
    // plan.
    if (data.moveExisting) return move(from, leftHalf ? 0 : moduleCount - 1);
    if (leftHalf && data.insertNew) return {EffectDropAction::insert, 0, -1};
    // Appending uses the count as the position: with 5 modules the new one goes to 5.
    if (!leftHalf && data.appendNew) return {EffectDropAction::append, moduleCount, -1};
    return {};
}
