#pragma once

#include "pages/main_window/effect_chain/effect.h"

struct EffectDragingData;

// The arithmetic of drops on the chain, apart from the widgets so that it can be read and
// tested as tables. Positions are the current chain positions at the moment of the drop.

// The side of a module over which a dragged picture hovers: `pictureLeft` is the dragged
// picture's left edge, `moduleLeft` the module's left edge, both in window coordinates. Within
// 10 of the module's left edge counts as the middle.
EffectOnWillAccptState dropSideFor(int pictureLeft, int moduleLeft);

enum class EffectDropAction { none, insert, cover, append, move };

struct EffectDropPlan {
    EffectDropAction action = EffectDropAction::none;
    int position = -1;  // insert, cover: the position; move: the destination
    int from = -1;      // move: the dragged module's position

    bool operator==(const EffectDropPlan&) const = default;
};

// A drop on the module at `target`. A new module takes the module's place (middle), goes
// before it (left) or after it (right); a chain module moves to the module's position
// whatever the side. `from` is the dragged chain module's position (-1 when it is gone);
// a chain module dropped on itself, or one that is gone, does nothing.
EffectDropPlan planModuleDrop(const EffectDragingData& data, EffectOnWillAccptState side,
                              int target, int from);

// A drop on the left or right half of the chain area, outside the modules: a new module goes
// first (left, when it may be inserted) or last (right, when it may be appended); a chain
// module moves to the first or the last position.
EffectDropPlan planHalfDrop(const EffectDragingData& data, bool leftHalf, int moduleCount,
                            int from);
