#pragma once

#include "pages/main_window/effect_chain/effect.h"
#include "pages/main_window/effect_chain/effect_draging_data.h"
#include "pages/main_window/effect_chain/effect_drop_rules.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class EffectSelectionTarget;
class RvModelPreset;

// The main window's view of the current preset's effect chain: the modules in chain order,
// the selected position, the module copied for pasting and whether a chain module is being
// dragged. Every edit becomes a request of the device model; the chain itself changes when
// the pedal pushes it, and the list is then rebuilt with the selection kept on the same slot.
//
// A page controller of the registry (made at the first lookup after a pedal starts
// connecting, removed when the last pedal goes away). Views connect to `changed`, which is
// emitted once per turn of the event loop however many changes the turn made, and rebuild
// from the fields.
class EffectController : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    static constexpr int maxModules = 12;

    EffectController();
    ~EffectController() override;

    // Subscribes to the pedal's notices and builds the list from the current preset.
    void onInit();
    // Ends the subscription.
    void onClose();

    const QList<Effect>& effectList() const { return effectList_; }
    int currentIndex() const { return currentIndex_; }
    // Selects a position: keeps its slot id and points the model editor at its module.
    void setCurrentIndex(int position);
    int currentSlotId() const { return currentSlotId_; }
    const std::optional<Effect>& copiedEffect() const { return copiedEffect_; }
    const std::optional<std::vector<double>>& copiedParams() const { return copiedParams_; }
    bool isDragging() const { return isDragging_; }
    // Changes whenever slot ids may name other modules (a new preset, a new controller).
    std::uint64_t chainGeneration() const { return chainGeneration_; }

    // Rebuilds `effectList` from the current preset.
    void renderEffect();
    std::optional<Effect> getCurrentEffect() const;
    // Sets every entry's `index` to its list position.
    void resertIndex();

    // The edits. Each answers whether it was carried out; a refused edit changes nothing and
    // sends nothing. Modules are found by their slot id where they have one, so an `Effect`
    // taken before the pedal pushed a changed chain still names the same module.
    bool addEffect(Effect effect);
    bool insertEffect(Effect effect, int position);
    bool coverEffect(Effect effect, int position);
    bool removeEffect(const Effect& effect);
    void moveTo(int from, int to);
    void switchEffect(const Effect& effect);
    bool copyEffect(const Effect& effect);
    // `done` is called with true when the pedal echoes the paste, with false at once when it
    // is refused or cannot be sent; never when the pedal goes away first.
    void pasteInsertEffect(int position, Done done = {});
    void pasteCoverEffect(int position, Done done = {});
    void setDrag(bool dragging);

    // --- drags ---
    // The drag of a chain module (without its pictures).
    EffectDragingData dragOfModule(const Effect& effect) const;
    // The drag of a new module of a category from the module menu bar.
    static EffectDragingData dragOfCategory(int module);
    // The current position of a dragged chain module; -1 when it has left the chain (or the
    // chain is another preset's).
    int positionOfDragged(const EffectDragingData& data) const;
    // The list position of a module, found by its slot id when it has one; -1 when gone.
    int positionOf(const Effect& effect) const;
    // Deletes the dragged chain module where it is now; nothing when it is gone.
    bool removeEffect(const EffectDragingData& data);
    // Carries out a planned drop of `data`; false when the plan is to do nothing or the edit
    // is refused.
    bool carryOut(const EffectDragingData& data, const EffectDropPlan& plan);

    // A new module of a category as the menus and the menu bar make it.
    static Effect newEffect(int module, int index = -1);

signals:
    void changed();
    void dragChanged(bool dragging);

private:
    void notify();
    void onNotice(std::int64_t code);
    void onOverload();
    void paste(int oldPosition, int position, Done done);
    bool chainIsFull() const;
    // The catalogue's module number and first model of a new module; false when missing.
    bool firstModelOf(const Effect& effect, int& module, int& fxid) const;
    RvModelPreset* preset() const;
    static EffectSelectionTarget* selection();

    QList<Effect> effectList_;
    int currentIndex_ = -1;
    int currentSlotId_ = -1;
    std::optional<Effect> copiedEffect_;
    std::optional<std::vector<double>> copiedParams_;
    bool isDragging_ = false;
    std::uint64_t chainGeneration_ = 0;
    QObject* subscription_ = nullptr;
    bool notifyPending_ = false;
};
