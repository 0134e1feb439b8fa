/*
 * Bridges the model editor to the EffectController held in the DependencyRegistry. Each function
 * fetches the controller on its own call. When none is registered, each falls back to a neutral
 * answer: false, nullptr, none or -1.
 */
#include "pages/main_window/algorithm_model_edit/effect_chain_link.h"

#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_draging_data.h"
#include "platform/dependency_registry.h"

namespace effect_chain_link {
namespace {

EffectController* chain() {
    auto& registry = DependencyRegistry::instance();
    return registry.isRegistered<EffectController>() ? registry.find<EffectController>() : nullptr;
}

}  // namespace

bool observe(QObject* context, std::function<void()> onChanged) {
    EffectController* c = chain();
    if (!c) return false;
    // Both the deferred changed signal and dragChanged reach the same callback. The bool carried
    // by dragChanged is dropped, so callers ask isDragging themselves.
    QObject::connect(c, &EffectController::changed, context, onChanged);
    QObject::connect(c, &EffectController::dragChanged, context,
                     [onChanged](bool) { onChanged(); });
    return true;
}

QObject* controllerObject() {
    return chain();
}

std::optional<QString> currentEffectName() {
    EffectController* c = chain();
    if (!c) return std::nullopt;
    const std::optional<Effect> e = c->getCurrentEffect();
    if (!e) return std::nullopt;
    return e->name;
}

int currentIndex() {
    EffectController* c = chain();
    return c ? c->currentIndex() : -1;
}

bool isDragging() {
    EffectController* c = chain();
    return c && c->isDragging();
}

// Short-circuits: without a controller, or for a drag that creates a new module, removeEffect is
// never called.
bool removeDragged(const EffectDragingData& data) {
    EffectController* c = chain();
    return c && data.moveExisting && c->removeEffect(data);
}

}  // namespace effect_chain_link
