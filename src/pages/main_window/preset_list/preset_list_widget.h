#pragma once

#include "pages/main_window/preset_list/preset_list_operations.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class DropdownSearch;
class ListSelectedController;
class PresetListSourceController;
class PresetListSwitching;
class PresetRowsView;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RvModelPresetControl;
class RvPresetItem;
class RvToggleButton;
struct RvPresetListModel;

// The preset column of the main window: the tabs "Preset List" and "IR(20)"; under the first
// the search field and the manage button, the title bar with the style filter, the list of the
// pedal's presets and, in manage mode, the operations' toolbar. It follows the pedal's notices:
// a preset chosen on the pedal moves the selection without anything being sent back.
class RvPresetListWidget : public QWidget {
    Q_OBJECT
public:
    // Takes the controllers from the registry; without them (no pedal) it shows nothing.
    explicit RvPresetListWidget(QWidget* parent = nullptr);
    ~RvPresetListWidget() override;

    PresetListSourceController* source() const { return source_; }
    ListSelectedController* tabs() const { return tabs_; }
    RvModelPresetControl* model() const;
    PresetListSwitching* switching() const { return switching_; }

    // Rebuilds the list area once, after the events of this turn.
    void rebuild();
    // Rebuilds at once (the list reply benchmark and tests measure it).
    void rebuildNow();

    PresetRowsView* rowsView() const { return rows_; }
    QLineEdit* searchField() const { return search_; }
    DropdownSearch* styleFilterField() const { return styleFilter_; }
    QPushButton* manageButton() const { return manage_; }
    QStackedWidget* tabBodies() const { return bodies_; }

    // The model index of the row at a filtered index, through the entries' ids.
    int modelIndexAt(int filteredIndex) const;

    // The characters the search field takes; any other empties the field.
    static bool isAllowedSearchText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fills the preset tab's body `tab` and gives it.
    QWidget* buildPresetTab(QWidget* tab);
    void bindRow(RvPresetItem& row, int filteredIndex);
    void connectRow(RvPresetItem& row);
    void openRowMenu(int modelIndex, QPoint globalPos);
    void renameFromRow(int modelIndex);
    void onNotice(std::int64_t code);
    void onSearchEdited(const QString& text);
    void applyStyleFilterField();
    void followTab();
    void keepFocus();
    void retranslate();

    QPointer<PresetListSourceController> source_;
    QPointer<ListSelectedController> tabs_;
    PresetListSwitching* switching_ = nullptr;
    PresetListOperationHooks hooks_;

    RvToggleButton* presetTabButton_ = nullptr;
    RvToggleButton* irTabButton_ = nullptr;
    QStackedWidget* bodies_ = nullptr;
    QWidget* irTab_ = nullptr;  // tab 1's holder; its body is made when first shown
    QLineEdit* search_ = nullptr;
    QPushButton* manage_ = nullptr;
    DropdownSearch* styleFilter_ = nullptr;
    PresetRowsView* rows_ = nullptr;
    QWidget* toolbar_ = nullptr;
    class QLabel* numberTitle_ = nullptr;
    class QLabel* nameTitle_ = nullptr;

    // The rows shown and the first model index of each id, made once per rebuild.
    QList<RvPresetListModel> shown_;
    QHash<std::int32_t, int> modelIndexOfId_;
    bool rebuildPending_ = false;
    bool scrollAttached_ = false;
};
