#pragma once

#include "widgets/dropdown_search/debouncer.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

// The text look of a drop-down's texts.
struct DropdownTextStyle {
    QColor colour = QColor(0xFFCCCCCCu);
    int pixelSize = 12;
};

// The list inside a drop-down's popup: one tile per item that passes the search text, or
// "No data found". A click on a tile reports the item's place in the full list.
class SelectionWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 40;
    static constexpr int kMinimumHeight = 48;

    SelectionWidget(const QStringList& items, const DropdownTextStyle& style, int maxHeight,
                    QWidget* parent = nullptr);

    // Filters again with `text`, 500 ms after the last change.
    void setSearchText(const QString& text);
    // Places in the full list of the items shown now.
    QList<int> shownItems() const { return shown_; }
    QListWidget* list() const { return list_; }
    // Height the popup needs: the tiles, at most the maximum height, at least one row.
    int neededHeight() const;

    // Places of the items whose text contains `text`, case-insensitively.
    static QList<int> filterItems(const QStringList& items, const QString& text);

signals:
    void chosen(int index);
    void filtered();

private:
    void applyFilter(const QString& text);

    QStringList items_;
    int maxHeight_;
    QList<int> shown_;
    Debouncer debouncer_;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
};
