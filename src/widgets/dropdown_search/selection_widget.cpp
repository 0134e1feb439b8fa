/*
 * Builds a popup list of fixed-height tiles over a "No data found" label, and only one of the two
 * is visible. Search text passes through the debouncer to applyFilter, which recomputes shown_
 * from the full item list, rebuilds the tiles and emits filtered, after which neededHeight gives
 * the new height. Each tile stores its index in the full list, so a click emits chosen with that
 * index whatever the filter.
 */
#include "widgets/dropdown_search/selection_widget.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

SelectionWidget::SelectionWidget(const QStringList& items, const DropdownTextStyle& style,
                                 int maxHeight, QWidget* parent)
    : QWidget(parent), items_(items), maxHeight_(maxHeight), debouncer_(this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    list_ = new QListWidget(this);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    QFont font = list_->font();
    font.setPixelSize(style.pixelSize);
    list_->setFont(font);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: %1; outline: none; }"
                       "QListWidget::item { height: %2px; padding-left: 16px; }"
                       "QListWidget::item:hover { background: #333333; }"
                       "QScrollBar:vertical { background: transparent; width: 6px; }"
                       "QScrollBar::handle:vertical { background: #404040; border-radius: 3px; "
                       "min-height: 20px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical "
                       "{ height: 0; }")
            .arg(style.colour.name(QColor::HexArgb))
            .arg(kTileHeight));
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit chosen(item->data(Qt::UserRole).toInt()); });

    empty_ = new QLabel(QStringLiteral("No data found"), this);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(kMinimumHeight);
    empty_->setStyleSheet(QStringLiteral("color: #CCCCCC; background: transparent;"));

    column->addWidget(list_);
    column->addWidget(empty_);
    // The first filtering runs at once, with the empty search text: every item shows.
    applyFilter(QString());
}

QList<int> SelectionWidget::filterItems(const QStringList& items, const QString& text) {
    QList<int> kept;
    for (int i = 0; i < items.size(); ++i) {
        // Items are tested one by one, so duplicates each keep their own index; an empty text is
        // contained in every string, so all indices are kept.
        if (items[i].contains(text, Qt::CaseInsensitive)) kept.append(i);
    }
    return kept;
}

void SelectionWidget::setSearchText(const QString& text) {
    // The lambda holds its own copy of text, so the caller's string may change before the filter
    // runs.
    debouncer_.call([this, text] { applyFilter(text); });
}

void SelectionWidget::applyFilter(const QString& text) {
    shown_ = filterItems(items_, text);
    // Tiles are cleared and rebuilt from shown_ each time; the new items belong to list_.
    list_->clear();
    for (int index : shown_) {
        auto* item = new QListWidgetItem(items_[index], list_);
        item->setData(Qt::UserRole, index);
        item->setSizeHint(QSize(0, kTileHeight));
    }
    list_->setVisible(!shown_.isEmpty());
    empty_->setVisible(shown_.isEmpty());
    emit filtered();
}

int SelectionWidget::neededHeight() const {
    const int tiles = int(shown_.size()) * kTileHeight;
    // The tiles' height is capped at maxHeight_ and then raised to kMinimumHeight, which wins even
    // over a smaller maxHeight_; e.g. 0 items give 48, 3 give 120, 20 give 800 before the cap.
    return std::max(kMinimumHeight, std::min(maxHeight_, tiles));
}
