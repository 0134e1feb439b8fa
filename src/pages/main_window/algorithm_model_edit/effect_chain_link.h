#pragma once

#include <QString>

#include <functional>
#include <optional>

struct EffectDragingData;
class QObject;

// What the model editor uses of the effect chain's controller: the selected module, whether a
// chain module is being dragged, and the removal of a module dropped on the editor. Every call
// looks the controller up afresh, so none outlives a disconnection.
namespace effect_chain_link {

// Calls `onChanged` after each notification of the chain's controller, for as long as
// `context` lives; false when there is no controller (nothing is connected then).
bool observe(QObject* context, std::function<void()> onChanged);
// The chain's controller now, so a page can tell when it was replaced; nullptr when none.
QObject* controllerObject();

// The category name of the selected module; none when nothing is selected.
std::optional<QString> currentEffectName();
// The selected chain position; -1 when none.
int currentIndex();
// True while a chain module is being dragged.
bool isDragging();

// Removes the chain module that `data` drags, where it is now; false when it is gone.
bool removeDragged(const EffectDragingData& data);

}  // namespace effect_chain_link
