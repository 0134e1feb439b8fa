/*
 * Keeps one RvSwitchController per tag in a process-wide hash, creating each controller on its
 * first lookup. The hash is allocated once and never freed, so returned references stay valid for
 * the rest of the run.
 */
#include "widgets/global_widgets/rv_switch_controller.h"

#include <QHash>

#include <memory>

namespace {

// The registry of the run: controllers stay until the run ends.
QHash<QString, std::shared_ptr<RvSwitchController>>& controllers() {
    static auto* registry = new QHash<QString, std::shared_ptr<RvSwitchController>>();
    return *registry;
}

}  // namespace

RvSwitchController& RvSwitchController::forTag(const QString& tag) {
    auto& registry = controllers();
    auto it = registry.find(tag);
    if (it == registry.end())
        it = registry.insert(tag, std::shared_ptr<RvSwitchController>(new RvSwitchController()));
    return **it;
}

bool RvSwitchController::isRegistered(const QString& tag) {
    return controllers().contains(tag);
}
