#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the effect chain tells the model editor's controller: the module and model of the
// selected chain position. The model editor's controller implements it, and its folder
// installs `effectSelectionTarget` to find (creating on first use) its controller; without a
// target the chain tells nobody.
class EffectSelectionTarget {
public:
    virtual ~EffectSelectionTarget() = default;

    // The model list's type filter ("All" for every model).
    virtual QString selectionClassify() const = 0;

    // Points the editor at a module (category number) and model. `listIndex` is the model's
    // place in the model list under the filter; when `classify` is given the filter becomes
    // it. The editor notifies its views only when `notify` is true.
    virtual void pointAtModel(int moduleId, int modelFxid, int listIndex,
                              const std::optional<QString>& classify, bool notify) = 0;
};

std::function<EffectSelectionTarget*()>& effectSelectionTarget();
