#pragma once

#include "model/rv_preset_list_model.h"
#include "pages/main_window/preset_list/preset_list_scroll.h"
#include "platform/observable.h"
#include "widgets/toggle_button/tab_selection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class RvModelPresetControl;
class WarningDialog;

// Which tab of the preset column is shown: 0 the preset list, 1 the user IR list. The tab
// buttons write `tabIndex` and then call `notifyListeners`, which the column's tab body follows.
class ListSelectedController : public TabSelection {
    Q_OBJECT
};

// What the preset column shows and the selection it sends to the pedal: the pedal's list (the
// device model's own list object), the search text and style filter, the selected preset, the
// multi-selection and manage mode, and the copied preset. Lives in the dependency registry from
// the moment a pedal starts connecting until the last one goes away.
//
// Every index stored or exchanged here is a model index: a position in `listModels`, equal to
// the preset's number 0..239 on the pedal. The rows on screen are the filtered entries; a row's
// place among them is its filtered index. The two are converted through the entries' ids, never
// by arithmetic.
class PresetListSourceController : public QObject {
    Q_OBJECT
public:
    using PresetList = QList<RvPresetListModel>;
    static constexpr int kRowHeight = 34;
    static constexpr int kSaveThenSwitchMs = 500;

    explicit PresetListSourceController(std::shared_ptr<RvModelPresetControl> model);
    ~PresetListSourceController() override;

    // --- state ---
    Observable<QString> searchText;
    // The list shown; the column sets it to the device model's own list object.
    Observable<std::shared_ptr<PresetList>> listModels;
    Observable<int> selectedIndex{0};
    Observable<QString> styleFilter{QStringLiteral("All")};
    Observable<bool> manageMode{false};
    // The multi-selection: model indices in the order they were added.
    Observable<QList<int>> selectedIndexes;
    // False when the next change of `selectedIndex` is only shown, not sent to the pedal.
    bool updateDevice = true;

    PresetListScrollController& scrollController() { return scroll_; }
    RvModelPresetControl& model() const { return *model_; }

    // Points `listModels` at the device model's list and tells its listeners, even when it
    // pointed there already (the entries may have changed in place).
    void refreshListModels();

    // --- the filtered view ---
    PresetList filteredItems() const;
    // -1 when nothing is shown or the entry is hidden.
    int getFilteredItemsForListModelsIndex(int modelIndex) const;
    // -1 when nothing is shown or the index lies outside the rows shown.
    int getListModelsIndexForFilteredItems(int filteredIndex) const;
    // The entry at a model index, if the list has one there.
    std::optional<RvPresetListModel> entryAt(int modelIndex) const;
    // Whether the entry at `modelIndex` is the selected preset (same id).
    bool isSelectedEntry(const RvPresetListModel& entry) const;

    // --- selection ---
    // Selects a preset; with `updateDevice`, the pedal is switched to it, after the save
    // warning when the current preset has unsaved changes.
    void updateSelectedIndex(int modelIndex, bool updateDevice = true);
    // Moves the selection one shown row down or up, wrapping at both ends, without sending.
    void updateSelectedIndexWithBool(bool down);
    int getDownOruPfilteredItemIndex(bool down) const;
    // Makes the preset current on the pedal: the model's current index follows, the unsaved
    // edits of the old preset are dropped, and the switch is sent.
    void updateDeviceCurretIndex(int modelIndex);
    // Brings the row at a filtered index into view.
    void updateScrollOffset(PresetListScrollController& scroll, int filteredIndex);
    // The save warning before a switch away from a modified preset.
    void changePresetAlert(int modelIndex);
    bool isSaveAlertOpen() const;

    // Whether the device model's current preset has unsaved changes on the pedal.
    bool isCurrentPresetModified() const;

    // --- copy ---
    // Remembers the preset at `modelIndex` by its id, so that moving presets does not change
    // what a paste takes. A position outside the list forgets the copy.
    void setCopiedPreset(int modelIndex);
    void clearCopiedPreset() { copiedPresetId_.reset(); }
    std::optional<std::int32_t> copiedPresetId() const { return copiedPresetId_; }
    // The model index of the copied preset now, or -1 when nothing is copied or it is gone.
    int copiedIndex() const;

    // Tells the plain listeners (the list area) to rebuild.
    void notifyListeners() { emit notified(); }

signals:
    void notified();
    // The save warning was closed by its close picture: the selection stays where it was and
    // nothing is sent.
    void switchAbandoned();

private:
    void selectedIndexChanged(int value);
    // True while this controller still serves the connected pedal's model.
    bool serving() const;

    std::shared_ptr<RvModelPresetControl> model_;
    PresetListScrollController scroll_;
    QPointer<WarningDialog> saveAlert_;
    std::optional<std::int32_t> copiedPresetId_;
};

// Model index -> filtered index and back, through the entries' ids (first match); -1 when
// there is none. Pure, for the controller and its tests.
namespace preset_list_index {
PresetListSourceController::PresetList filter(const PresetListSourceController::PresetList& list,
                                              const QString& searchText,
                                              const QString& styleFilter);
int toFiltered(const PresetListSourceController::PresetList& list,
               const PresetListSourceController::PresetList& filtered, int modelIndex);
int toModel(const PresetListSourceController::PresetList& list,
            const PresetListSourceController::PresetList& filtered, int filteredIndex);
// The filtered index one row down or up from `filteredIndex` (-1: none shown selected),
// wrapping; -1 when no row is shown.
int step(int filteredIndex, int count, bool down);
// The scroll offset that shows the row at `filteredIndex`, or none when it is in view.
std::optional<int> scrollTarget(int filteredIndex, int offset, int viewportHeight, int rowHeight);
}  // namespace preset_list_index
