#include "pages/main_window/preset_list/preset_rows_view.h"

#include "pages/main_window/preset_list/preset_list_item.h"

#include <QKeyEvent>
#include <QScrollBar>

PresetRowsView::PresetRowsView(std::function<void(RvPresetItem&, int)> bind,
                               std::function<void(RvPresetItem&)> made,
                               std::function<QString(int)> key, QWidget* parent)
    : RvReorderableListView(parent) {
    setObjectName(QStringLiteral("presetRows"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar's looks go on the bar alone: a style sheet on the view would be matched against
    // every row as it is styled. The view paints no background of its own.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #404040; border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    config_.createRow = [made = std::move(made)]() -> QWidget* {
        auto* row = new RvPresetItem;
        if (made) made(*row);
        return row;
    };
    config_.bindRow = [bind = std::move(bind)](QWidget* row, int index) {
        bind(*static_cast<RvPresetItem*>(row), index);
    };
    config_.rowKey = std::move(key);
}

void PresetRowsView::setRowCount(int count) {
    config_.itemCount = std::max(0, count);
    apply(config_);
}

RvPresetItem* PresetRowsView::rowFor(int filteredIndex) const {
    return static_cast<RvPresetItem*>(rowWidget(filteredIndex));
}

void PresetRowsView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event);
    const bool ours = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                      ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A);
    if (ours) {
        event->accept();  // the arrow keys never scroll or move the focus by themselves
        return;
    }
    RvReorderableListView::keyPressEvent(event);
}

void PresetRowsView::keyReleaseEvent(QKeyEvent* event) {
    emit keyReleased(event);
    event->accept();
}

void PresetRowsView::focusOutEvent(QFocusEvent* event) {
    RvReorderableListView::focusOutEvent(event);
    emit focusLost(event->reason());
}
