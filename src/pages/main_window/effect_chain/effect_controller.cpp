/*
 * Keeps the effect chain's view of the current preset. renderEffect rebuilds effectList_ from the
 * preset's slots whenever a chain notice arrives, and local edits patch the list only after the
 * preset model has accepted the request. The selection is kept both as a position and as a slot
 * id, so it can follow a module across a re-render. Changes reach listeners through one deferred
 * changed signal, and a generation number tags drags so stale ones are ignored. onInit subscribes
 * to notices and must come first; onClose, also run by the destructor, drops that subscription.
 */
#include "pages/main_window/effect_chain/effect_controller.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_slot_operations.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"
#include "pages/main_window/effect_chain/effect_selection_target.h"
#include "widgets/common/toast.h"

#include <QDebug>
#include <QTimer>

namespace {

// Generations are unique across controllers, so a drag begun before a reconnection never
// matches the chain after it.
std::uint64_t nextGeneration() {
    // A function-local static shared by every controller. It starts at 0, so the first generation
    // handed out is 1.
    static std::uint64_t last = 0;
    return ++last;
}

void warnChainFull() {
    ExToast::showWarningToast(rvTr(QStringLiteral("The effects chain supports up to 12 modules")));
}

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

RvModelManagerCenter& catalogue() {
    return RvModelManagerCenter::sharedInstance();
}

}  // namespace

// A settable hook that returns the model editor's selection target. Until it is assigned, it stays
// empty and selection() yields nullptr.
std::function<EffectSelectionTarget*()>& effectSelectionTarget() {
    static std::function<EffectSelectionTarget*()> finder;
    return finder;
}

EffectController::EffectController() : chainGeneration_(nextGeneration()) {
    // The model editor's controller exists before the chain first points it at a module.
    selection();
}

EffectController::~EffectController() {
    onClose();
}

EffectSelectionTarget* EffectController::selection() {
    const auto& finder = effectSelectionTarget();
    return finder ? finder() : nullptr;
}

RvModelPreset* EffectController::preset() const {
    return model().currentPreset.get();
}

void EffectController::onInit() {
    if (!subscription_) {
        subscription_ = new QObject(this);
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            subscription_, [this](const RvMessageNoticeEvent& e) { onNotice(e.code); });
    }
    renderEffect();
    notify();
}

void EffectController::onClose() {
    // Deletes the context object the bus subscription was bound to. Because it resets the pointer
    // to null, a later onInit subscribes again.
    delete subscription_;
    subscription_ = nullptr;
}

void EffectController::notify() {
    // Coalesces: any number of notify calls within one event-loop turn emit changed once, after
    // control returns to the loop.
    if (notifyPending_) return;
    notifyPending_ = true;
    QTimer::singleShot(0, this, [this] {
        notifyPending_ = false;
        emit changed();
    });
}

void EffectController::setCurrentIndex(int position) {
    // currentIndex_ is stored as given, even when it is out of range. currentSlotId_ is taken from
    // the preset slot at that position.
    currentIndex_ = position;
    RvModelPreset* p = preset();
    currentSlotId_ = slotIdAtPosition(p, position);
    if (EffectSelectionTarget* target = selection()) {
        const int module = getModuleIdWithIndex(p, position);
        const int fxid = getAlgroNumberWithIndex(p, position);
        // When an editor target exists, it is pointed at the category and model now at that
        // position, under the "All" classification.
        target->pointAtModel(module, fxid, catalogue().getAlgrListIndex(module, fxid),
                             QStringLiteral("All"), false);
    }
    notify();
}

void EffectController::renderEffect() {
    effectList_.clear();
    RvModelPreset* p = preset();
    // The position is derived again from the stored slot id, so the selection follows its module
    // if the pedal has moved it.
    currentIndex_ = getSlotIndexWithId(p, currentSlotId_);
    EffectSelectionTarget* target = selection();
    // Positions and slot ids are checked against the preset's own lists by the slot
    // operations, so a preset with fewer slots simply ends the chain early.
    for (int position = 0; position < maxModules; ++position) {
        const int module = getModuleIdWithIndex(p, position);
        // Positions without a module are skipped. Effect.index keeps the chain position, so after
        // a gap it differs from the module's place in effectList_.
        if (module == -1) continue;
        const int fxid = getAlgroNumberWithIndex(p, position);
        const int slot = slotIdAtPosition(p, position);
        const RvAlgorithmModelPtr algorithm = catalogue().getAlgorithm(module, fxid);
        // Only the selected position points the editor at its model, this time using the editor's
        // own classification. The editor selects the row only when the model is in that list.
        if (position == currentIndex_ && target) {
            const int listIndex =
                catalogue().getAlgrListIndex(module, fxid, target->selectionClassify());
            target->pointAtModel(module, fxid, listIndex, std::nullopt, listIndex >= 0);
        }
        // The slot != -1 test keeps the reset marker -1 from matching a module that has no slot.
        if (p && p->slot.effectAddedSlotId && *p->slot.effectAddedSlotId == slot && slot != -1) {
            // The module the pedal has just added starts with its model's defaults.
            setSelectAlgor(p, slot, module, fxid);
            p->slot.effectAddedSlotId = -1;
        }
        Effect e;
        e.index = position;
        e.name = moduleCategoryName(module);
        e.isOn = getModuleSwitchWithIndex(p, position);
        e.modelName = algorithm ? algorithm->name : QString();
        e.algroNumber = fxid;
        e.slotId = slot;
        effectList_.append(e);
    }
    // If the re-render lost the index (the module is gone or no slot id was stored), position 0 is
    // selected. Otherwise the same position is applied again, which refreshes the slot id and the
    // editor.
    if (currentIndex_ < 0 || currentIndex_ >= effectList_.size())
        setCurrentIndex(0);
    else
        setCurrentIndex(currentIndex_);
}

std::optional<Effect> EffectController::getCurrentEffect() const {
    // An empty list or an out-of-range selection gives none.
    if (currentIndex_ < 0 || currentIndex_ >= effectList_.size()) return std::nullopt;
    return effectList_[currentIndex_];
}

void EffectController::resertIndex() {
    // After a local insert, cover or remove, index is renumbered to match list order.
    for (int i = 0; i < effectList_.size(); ++i) effectList_[i].index = i;
}

bool EffectController::chainIsFull() const {
    // The chain is full at maxModules entries. add, insert and paste-insert check this before
    // anything is sent.
    return effectList_.size() >= maxModules;
}

bool EffectController::firstModelOf(const Effect& effect, int& module, int& fxid) const {
    // The category id comes from the Effect's name, and the model is that category's first
    // catalogue entry, so a new module always starts with it. A negative id and a missing first
    // model both fail.
    module = catalogue().getCatagoryIdWithName(effect.name);
    const RvAlgorithmModelPtr first = catalogue().getAlgorithmWithIndex(module);
    if (module < 0 || !first) {
        qDebug().noquote() << "no catalogue model for the module" << effect.name;
        return false;
    }
    fxid = first->fxid;
    return true;
}

bool EffectController::addEffect(Effect effect) {
    if (chainIsFull()) {
        warnChainFull();
        return false;
    }
    int module = -1;
    int fxid = -1;
    if (!firstModelOf(effect, module, fxid)) return false;
    // The new module is asked for at the current list length, with -1 as the old position, as in
    // every new-module request here.
    const int position = static_cast<int>(effectList_.size());
    // Nothing sent (no device): the chain stays as it is and no success is reported.
    if (!model().changeEffectChain(-1, position, module, fxid)) return false;
    // A locally added module has no slot id until the chain is rendered again from the preset.
    // Until then positionOf finds it by index.
    effect.slotId = -1;
    effectList_.append(effect);
    resertIndex();
    notify();
    ExToast::showToast(rvTr(QStringLiteral("Added Success")));
    return true;
}

bool EffectController::insertEffect(Effect effect, int position) {
    if (chainIsFull()) {
        warnChainFull();
        return false;
    }
    qDebug().noquote() << "insertEffect: " + QString::number(position);
    // Out-of-range positions are clamped. For example, 20 in a list of 5 becomes 5, which appends;
    // -3 becomes 0.
    position = std::clamp(position, 0, static_cast<int>(effectList_.size()));
    int module = -1;
    int fxid = -1;
    if (!firstModelOf(effect, module, fxid)) return false;
    if (!model().changeEffectChain(-1, position, module, fxid)) return false;
    effect.slotId = -1;
    effectList_.insert(position, effect);
    // Inserting at or before the selected module keeps that module selected: its stored
    // position moves up with it.
    if (position <= currentIndex_) ++currentIndex_;
    resertIndex();
    notify();
    ExToast::showToast(rvTr(QStringLiteral("Added Success")));
    return true;
}

bool EffectController::coverEffect(Effect effect, int position) {
    qDebug().noquote() << "repleaseEffect: " + effect.name + QLatin1Char(' ') +
                              QString::number(effect.index);
    // A cover needs an existing position; the same position is sent as both the old and the new
    // one.
    if (position < 0 || position >= effectList_.size()) return false;
    int module = -1;
    int fxid = -1;
    if (!firstModelOf(effect, module, fxid)) return false;
    if (!model().changeEffectChain(position, position, module, fxid)) return false;
    effect.slotId = -1;
    effectList_[position] = effect;
    resertIndex();
    notify();
    return true;
}

bool EffectController::removeEffect(const Effect& effect) {
    const int position = positionOf(effect);
    qDebug().noquote() << "removeEffect: " + QString::number(position);
    if (position < 0) return false;
    // A removal sends the module's position with -1 as the new position and zeros for the category
    // and the model.
    if (!model().changeEffectChain(position, -1, 0, 0)) return false;
    effectList_.removeAt(position);
    resertIndex();
    notify();
    ExToast::showDeleteToast(rvTr(QStringLiteral("Selected module has been deleted")));
    // Only a removal before the selection shifts it down. Removing the selected module keeps the
    // index, which then names the module after it, or lies past the end.
    if (position < currentIndex_) --currentIndex_;
    return true;
}

bool EffectController::removeEffect(const EffectDragingData& data) {
    const int position = positionOfDragged(data);
    // positionOfDragged already refuses stale or mismatched drags; the range test guards the list
    // lookup.
    if (position < 0 || position >= effectList_.size()) return false;
    return removeEffect(effectList_[position]);
}

bool EffectController::carryOut(const EffectDragingData& data, const EffectDropPlan& plan) {
    switch (plan.action) {
        case EffectDropAction::insert:
            return insertEffect(data.effect, plan.position);
        case EffectDropAction::cover:
            return coverEffect(data.effect, plan.position);
        case EffectDropAction::append:
            return addEffect(data.effect);
        case EffectDropAction::move:
            moveTo(plan.from, plan.position);
            // A move reports success exactly when the two positions differ.
            return plan.from != plan.position;
        case EffectDropAction::none:
            break;
    }
    return false;
}

void EffectController::moveTo(int from, int to) {
    if (from == to) return;
    // -1 for the category and the model asks for a move. effectList_ is not reordered here;
    // renderEffect rebuilds it on a chain notice.
    model().changeEffectChain(from, to, -1, -1);
    notify();
}

void EffectController::switchEffect(const Effect& effect) {
    const int position = positionOf(effect);
    if (position < 0) return;
    Effect& entry = effectList_[position];
    // The picture changes when the pedal confirms; the list keeps the requested state so
    // that a second click before the answer asks for the other state again.
    if (model().effectSwitch(position, !entry.isOn)) entry.isOn = !entry.isOn;
}

bool EffectController::copyEffect(const Effect& effect) {
    const int position = positionOf(effect);
    RvModelPreset* p = preset();
    if (position < 0 || !p) return false;
    const int module = getModuleIdWithIndex(p, position);
    const int slot = slotIdAtPosition(p, position);
    const int fxid = getAlgroNumberWithIndex(p, position);
    const RvAlgorithmModelPtr algorithm = catalogue().getAlgorithm(module, fxid);
    const auto params = getAlgParams(p, slot);
    // A module whose model or values are missing cannot be pasted faithfully: nothing is
    // copied and the earlier copy stays.
    if (!algorithm || !params) {
        qDebug().noquote() << "copyEffect: no model or values for the slot" << slot;
        return false;
    }
    std::vector<double> values;
    // Values are collected in the model's knob order, each taken from the slot's parameters at the
    // knob's ID. For example, knobs with IDs 3 and 0 give {params[3], params[0]}.
    for (const RvKnobModelPtr& knob : algorithm->knobs) {
        if (!knob || knob->ID < 0 || static_cast<std::size_t>(knob->ID) >= params->size()) {
            qDebug().noquote() << "copyEffect: a knob outside the slot's values";
            return false;
        }
        values.push_back((*params)[knob->ID]);
    }
    // The copy is stored only after every knob was found, so a failed copy never leaves a partial
    // one behind.
    copiedEffect_ = effectList_[position];
    copiedParams_ = std::move(values);
    ExToast::showToast(rvTr(QStringLiteral("Copy Success")));
    notify();
    return true;
}

void EffectController::pasteInsertEffect(int position, Done done) {
    if (chainIsFull()) {
        warnChainFull();
        if (done) done(false);
        return;
    }
    // A paste-insert passes -1 as the old position, while a cover passes the same position twice.
    paste(-1, position, std::move(done));
}

void EffectController::pasteCoverEffect(int position, Done done) {
    paste(position, position, std::move(done));
}

void EffectController::paste(int oldPosition, int position, Done done) {
    // The checks require a stored copy with values and a model number, a name that maps to a
    // category, and a non-negative position. A cover must also target an existing module. Any
    // failure calls done(false) at once.
    const int module = copiedEffect_ ? moduleCategoryNumber(copiedEffect_->name) : -1;
    if (!copiedEffect_ || !copiedParams_ || module < 0 || !copiedEffect_->algroNumber ||
        position < 0 || (oldPosition >= 0 && position >= effectList_.size())) {
        if (done) done(false);
        return;
    }
    // The model reports completion through the callback, and the QPointer guard drops it if this
    // controller was destroyed meanwhile. The list is renumbered when the chainPaste notice
    // arrives.
    model().pasteEffectChain(oldPosition, position, module, *copiedEffect_->algroNumber,
                             *copiedParams_,
                             [guard = QPointer<EffectController>(this), done](bool ok) {
                                 if (guard && done) done(ok);
                             });
}

void EffectController::setDrag(bool dragging) {
    // A repeated state emits nothing.
    if (isDragging_ == dragging) return;
    isDragging_ = dragging;
    emit dragChanged(dragging);
    notify();
}

EffectDragingData EffectController::dragOfModule(const Effect& effect) const {
    // A drag of an existing module carries its slot id, category and the current generation, which
    // positionOfDragged checks on drop.
    EffectDragingData data;
    data.effect = effect;
    data.moveExisting = true;
    data.slotId = effect.slotId;
    data.module = moduleCategoryNumber(effect.name);
    data.chainGeneration = chainGeneration_;
    return data;
}

EffectDragingData EffectController::dragOfCategory(int module) {
    EffectDragingData data;
    // The new module's index is its category number. The data is flagged for inserting and
    // appending, not for moving.
    data.effect = newEffect(module, module);
    data.insertNew = true;
    data.appendNew = true;
    data.module = module;
    return data;
}

Effect EffectController::newEffect(int module, int index) {
    Effect e;
    e.index = index;
    e.name = moduleCategoryName(module);
    e.isOn = true;
    // modelName stays empty when the catalogue has no model for the category.
    if (const RvAlgorithmModelPtr first = catalogue().getAlgorithmWithIndex(module))
        e.modelName = first->name;
    return e;
}

int EffectController::positionOfDragged(const EffectDragingData& data) const {
    // The match is by slot id under the same generation. A slot that now holds another category
    // also gives -1.
    if (!data.moveExisting || data.chainGeneration != chainGeneration_ || data.slotId < 0)
        return -1;
    for (int i = 0; i < effectList_.size(); ++i)
        if (effectList_[i].slotId == data.slotId)
            return moduleCategoryNumber(effectList_[i].name) == data.module ? i : -1;
    return -1;
}

int EffectController::positionOf(const Effect& effect) const {
    // Modules without a slot id are found by index alone. Others are found by slot id and rejected
    // when the name at that slot differs.
    if (effect.slotId < 0)
        return effect.index >= 0 && effect.index < effectList_.size() ? effect.index : -1;
    for (int i = 0; i < effectList_.size(); ++i)
        if (effectList_[i].slotId == effect.slotId)
            return effectList_[i].name == effect.name ? i : -1;
    return -1;
}

void EffectController::onOverload() {
    // State 1 switches every module off in the list and marks each slot state -1, up to the
    // smaller of slotCount and the state array's size. States 1 and 2 both show the warning.
    const int state = model().overloadState;
    if (state == 1) {
        // Without a preset there are no modules to show off; the warning still tells.
        if (RvModelPreset* p = preset()) {
            auto& states = p->slot.effectSlotState;
            const int count = std::min<int>(p->dims().slotCount, static_cast<int>(states.size()));
            for (int slot = 0; slot < count; ++slot) states[slot] = -1;
        }
        for (Effect& e : effectList_) e.isOn = false;
    }
    if (state == 1 || state == 2)
        ExToast::showWarningToast(rvTr(QStringLiteral("System Overload")));
    notify();
}

void EffectController::onNotice(std::int64_t code) {
    switch (code) {
        case RvGlobalSub::overload:
            onOverload();
            break;
        // Chain, switch and state notices read the whole chain again from the preset.
        case RvPresetCmd::chainPush:
        case RvPresetCmd::slotSwitch:
        case RvPresetCmd::slotStates:
            renderEffect();
            notify();
            break;
        case RvPresetCmd::chainPaste:
            resertIndex();
            notify();
            ExToast::showToast(rvTr(QStringLiteral("Paste Success")));
            break;
        case RvAddress::presetData:
            // A new preset: its slot ids name other modules than the last one's.
            chainGeneration_ = nextGeneration();
            // Forgetting the slot id makes renderEffect fall back to position 0, and the explicit
            // setCurrentIndex(0) points the editor at the first module.
            currentSlotId_ = -1;
            renderEffect();
            setCurrentIndex(0);
            notify();
            break;
        default:
            break;
    }
}
