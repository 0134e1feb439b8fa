#pragma once

#include "widgets/reorderable_list/rv_reorderable_list_view.h"

#include <functional>

class RvPresetItem;

// The list area of the preset column: the reorderable list with preset rows 34 high, of which
// only those in view exist as widgets, re-bound as the list scrolls; a rebuild of 240 entries
// binds only the rows on screen. The keys it receives go to the column's key rules, and the
// arrow keys never scroll the list by themselves. The scroll bar is always shown.
class PresetRowsView : public RvReorderableListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = kItemExtent;

    // `bind` fills a row for a filtered index; `made` is told of every new row widget; `key`
    // names the entry at a filtered index, so a row keeps its entry while entries move.
    PresetRowsView(std::function<void(RvPresetItem&, int)> bind,
                   std::function<void(RvPresetItem&)> made, std::function<QString(int)> key,
                   QWidget* parent = nullptr);

    void setRowCount(int count);
    int rowCount() const { return itemCount(); }

    // The row widget of a filtered index when it is on screen, else nullptr.
    RvPresetItem* rowFor(int filteredIndex) const;

signals:
    void keyPressed(QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void focusLost(Qt::FocusReason reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Config config_;
};
