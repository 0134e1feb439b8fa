/*
 * Keeps the preset list's view state over the model: the list shown, the search and style filters,
 * the selected preset and the copied preset. Filtering, index mapping and scrolling are free
 * helpers in preset_list_index. They match entries by id between the full list (model indices) and
 * the filtered one (the rows shown). Setting selectedIndex is what reaches the pedal: its listener
 * sends the change unless updateDevice was cleared first, then scrolls the row into view. Leaving
 * a modified preset goes through a save question, whose buttons set the index only while this
 * controller still serves the shared model.
 */
#include "pages/main_window/preset_list/preset_list_controller.h"

#include "common/l10n/rv_translator.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/common/warning_dialog.h"

#include <QTimer>

namespace preset_list_index {

PresetListSourceController::PresetList filter(const PresetListSourceController::PresetList& list,
                                              const QString& searchText,
                                              const QString& styleFilter) {
    // A style filter containing "all", in any case, turns style matching off; with an empty search
    // as well, the list comes back unchanged. Names match case-insensitively by substring, so an
    // empty search keeps every name, and "cl" keeps "Clean".
    const bool allStyles = styleFilter.toLower().contains(QLatin1String("all"));
    if (allStyles && searchText.isEmpty()) return list;
    const QString search = searchText.toLower();
    const QString style = styleFilter.toLower();
    PresetListSourceController::PresetList shown;
    for (const RvPresetListModel& entry : list) {
        if (!entry.name.toLower().contains(search)) continue;
        if (!allStyles && !entry.style.toLower().contains(style)) continue;
        shown.push_back(entry);
    }
    return shown;
}

namespace {
// Linear search for the first entry with `id`; -1 when none has it, so entries sharing an id all
// map to the first one.
int firstWithId(const PresetListSourceController::PresetList& list, std::int32_t id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Maps a model index to the row it is shown at, by id. Gives -1 when the index is outside the
// list, nothing is shown, or the filters hide that preset.
int toFiltered(const PresetListSourceController::PresetList& list,
               const PresetListSourceController::PresetList& filtered, int modelIndex) {
    if (filtered.isEmpty() || modelIndex < 0 || modelIndex >= list.size()) return -1;
    return firstWithId(filtered, list[modelIndex].id);
}

int toModel(const PresetListSourceController::PresetList& list,
            const PresetListSourceController::PresetList& filtered, int filteredIndex) {
    if (filtered.isEmpty() || filteredIndex < 0 || filteredIndex >= filtered.size()) return -1;
    return firstWithId(list, filtered[filteredIndex].id);
}

// Moves one row with wrap-around over `count` rows. With 5 rows, 4 down gives 0 and 0 up gives 4.
// From -1 (a selection not shown), down gives 0 and up gives 4.
int step(int filteredIndex, int count, bool down) {
    if (count <= 0) return -1;
    if (down) return filteredIndex + 1 >= count ? 0 : filteredIndex + 1;
    return filteredIndex - 1 < 0 ? count - 1 : filteredIndex - 1;
}

std::optional<int> scrollTarget(int filteredIndex, int offset, int viewportHeight, int rowHeight) {
    // Example: row 10 of 40-pixel rows has top 400; with offset 0 and a 300-pixel viewport, 400 >
    // 260, so the target is 140, which puts the row's bottom at the viewport's bottom.
    const int top = filteredIndex * rowHeight;
    // Above or below the visible area: brought to its bottom edge, from either side.
    if (top < offset || top > offset + viewportHeight - rowHeight)
        return top - viewportHeight + rowHeight;
    return std::nullopt;
}

}  // namespace preset_list_index

PresetListSourceController::PresetListSourceController(
    std::shared_ptr<RvModelPresetControl> model)
    : model_(std::move(model)) {
    // Every change of selectedIndex, from any caller, goes through selectedIndexChanged, which
    // decides whether the pedal is told.
    selectedIndex.listen(this, [this](int value) { selectedIndexChanged(value); });
}

PresetListSourceController::~PresetListSourceController() {
    // An open save question is closed together with its controller.
    if (saveAlert_) saveAlert_->closeRoute();
}

bool PresetListSourceController::serving() const {
    // True only while the model this controller holds is still the shared instance. Callbacks
    // check it so that a model replaced meanwhile is not written to.
    return RvModelPresetControl::hasInstance() &&
           &RvModelPresetControl::sharedInstance() == model_.get();
}

void PresetListSourceController::refreshListModels() {
    // When the observable already holds the model's list, listeners are only notified, so entries
    // changed in place are drawn again; otherwise the new list is set.
    if (listModels() == model_->presetList)
        listModels.notify();
    else
        listModels.set(model_->presetList);
}

PresetListSourceController::PresetList PresetListSourceController::filteredItems() const {
    // With no list loaded there are no rows, and both index mappings give -1.
    if (!listModels()) return {};
    return preset_list_index::filter(*listModels(), searchText(), styleFilter());
}

int PresetListSourceController::getFilteredItemsForListModelsIndex(int modelIndex) const {
    if (!listModels()) return -1;
    return preset_list_index::toFiltered(*listModels(), filteredItems(), modelIndex);
}

int PresetListSourceController::getListModelsIndexForFilteredItems(int filteredIndex) const {
    if (!listModels()) return -1;
    return preset_list_index::toModel(*listModels(), filteredItems(), filteredIndex);
}

std::optional<RvPresetListModel> PresetListSourceController::entryAt(int modelIndex) const {
    const auto& list = listModels();
    if (!list || modelIndex < 0 || modelIndex >= list->size()) return std::nullopt;
    return (*list)[modelIndex];
}

// Compares by id, so a shown entry matches even when its filtered row number differs from the
// model index.
bool PresetListSourceController::isSelectedEntry(const RvPresetListModel& entry) const {
    // The selected preset is looked up in the model's own list, as the pedal knows it.
    const auto& list = *model_->presetList;
    const int i = selectedIndex();
    return i >= 0 && i < list.size() && list[i].id == entry.id;
}

bool PresetListSourceController::isCurrentPresetModified() const {
    // A missing current preset counts as unmodified; isModified must be exactly 1.
    return model_->currentPreset && model_->currentPreset->isModified == 1;
}

void PresetListSourceController::selectedIndexChanged(int value) {
    // updateDevice works as a one-shot flag: when cleared, it skips sending this one change and is
    // set again, so the next change is sent by default.
    if (updateDevice)
        updateDeviceCurretIndex(value);
    else
        updateDevice = true;  // a change only to be shown: nothing sent
    // Without an attached scroll view, nothing is scrolled and listeners are not notified from
    // here.
    if (!scroll_.isAttached()) return;
    updateScrollOffset(scroll_, getFilteredItemsForListModelsIndex(value));
    notifyListeners();
}

void PresetListSourceController::updateSelectedIndex(int modelIndex, bool update) {
    // Selecting the preset already selected does nothing, and the flag keeps its old value.
    if (modelIndex == selectedIndex()) return;
    updateDevice = update;
    // Leaving a modified preset with a change meant for the pedal asks first; the index is then
    // set by the question's buttons, not here.
    if (isCurrentPresetModified() && update) {
        changePresetAlert(modelIndex);
        return;
    }
    selectedIndex.set(modelIndex);
}

int PresetListSourceController::getDownOruPfilteredItemIndex(bool down) const {
    const PresetList shown = filteredItems();
    const int from = getFilteredItemsForListModelsIndex(selectedIndex());
    // The step is taken among the shown rows, so hidden presets are skipped. A selection hidden by
    // the filters counts as -1, so down goes to the first row and up to the last.
    const int to = preset_list_index::step(from, static_cast<int>(shown.size()), down);
    if (!listModels()) return -1;
    return preset_list_index::toModel(*listModels(), shown, to);
}

void PresetListSourceController::updateSelectedIndexWithBool(bool down) {
    const int next = getDownOruPfilteredItemIndex(down);
    // No row shown, or the only row is the selected one: nothing moves, and the flag must not
    // stay set for a later change that is meant to be sent.
    if (next < 0 || next == selectedIndex()) return;
    // Arrow-key moves are only shown: selectedIndexChanged sees the cleared flag, sends nothing
    // and sets the flag again.
    updateDevice = false;
    selectedIndex.set(next);
}

void PresetListSourceController::updateDeviceCurretIndex(int modelIndex) {
    // The pedal drops the old preset's unsaved edits when it switches; the model follows at
    // once, so that nothing taken from the model in between names the old preset.
    if (modelIndex >= 0 && modelIndex <= 239) model_->currentIndex = modelIndex;
    if (model_->currentPreset) model_->currentPreset->isModified = 0;
    model_->changeCurretIndex(modelIndex);
}

void PresetListSourceController::updateScrollOffset(PresetListScrollController& scroll,
                                                    int filteredIndex) {
    if (!scroll.isAttached()) return;
    if (auto target = preset_list_index::scrollTarget(filteredIndex, scroll.offset(),
                                                      scroll.viewportHeight(), kRowHeight))
        scroll.animateTo(*target);
}

bool PresetListSourceController::isSaveAlertOpen() const {
    return saveAlert_ && saveAlert_->isOpen();
}

void PresetListSourceController::changePresetAlert(int modelIndex) {
    // Only one save question is open at a time; a second request while it is open is dropped, and
    // the flag stays as the caller set it.
    if (isSaveAlertOpen()) return;
    QPointer<PresetListSourceController> self(this);
    // All three callbacks hold a QPointer, so a destroyed controller makes them do nothing;
    // confirm and cancel also stop once the model is no longer served.
    auto confirm = [self, modelIndex] {
        if (!self || !self->serving()) return;
        // The preset still selected is stored under its own name before the switch.
        const int old = self->selectedIndex();
        const auto& list = *self->model_->presetList;
        if (old >= 0 && old < list.size()) self->model_->savePreset(old, list[old].name);
        // The switch waits kSaveThenSwitchMs after the save request and checks again then, since
        // the controller or the model may be gone by that time.
        QTimer::singleShot(kSaveThenSwitchMs, self, [self, modelIndex] {
            if (!self || !self->serving()) return;
            self->updateDevice = true;
            self->selectedIndex.set(modelIndex);
        });
    };
    auto cancel = [self, modelIndex] {
        if (!self || !self->serving()) return;
        // Setting the flag first makes the listener send the new index to the pedal, without
        // saving the old preset.
        self->updateDevice = true;
        self->selectedIndex.set(modelIndex);
    };
    auto close = [self] {
        if (!self) return;
        // Closing keeps the old selection. The flag is reset so that the next change is sent, and
        // switchAbandoned is emitted in place of a switch.
        self->updateDevice = true;
        emit self->switchAbandoned();
    };
    saveAlert_ = DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Previous preset has been changed, do you want to save the preset?")),
        confirm, rvTr(QStringLiteral("Save")),
        WarningDialogOptions().withCancel(cancel).withClose(close));
    if (!saveAlert_) updateDevice = true;  // no window to ask in: nothing happens
    // Switched on the pedal meanwhile, "Save" would store the new preset over the old one's
    // slot: the question goes as if closed, and neither saves nor switches.
    closeWhenThePresetChanges(saveAlert_, close);
}

void PresetListSourceController::setCopiedPreset(int modelIndex) {
    // The copy is remembered by preset id, not by position, so it follows the preset after a
    // reorder; an index outside the list clears it.
    if (auto entry = entryAt(modelIndex))
        copiedPresetId_ = entry->id;
    else
        copiedPresetId_.reset();
}

// Finds the copied preset's current position by id. Gives -1 when nothing is copied, no list is
// loaded, or no entry has that id any more.
int PresetListSourceController::copiedIndex() const {
    if (!copiedPresetId_ || !listModels()) return -1;
    const auto& list = *listModels();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == *copiedPresetId_) return static_cast<int>(i);
    return -1;
}
