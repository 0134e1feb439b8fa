#include "pages/main_window/preset_list/preset_rows_view.h"

#include "pages/main_window/preset_list/preset_list_item.h"

#include <QKeyEvent>
#include <QScrollBar>

PresetRowsView::PresetRowsView(std::function<void(RvPresetItem&, int)> bind,
                               std::function<void(RvPresetItem&)> made, QWidget* parent)
    : QAbstractScrollArea(parent), bind_(std::move(bind)), made_(std::move(made)) {
    setObjectName(QStringLiteral("presetRows"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kRowHeight);
    viewport()->setAutoFillBackground(false);
    // The rows follow the viewport's width, which its layout may change without the area
    // itself changing size.
    viewport()->installEventFilter(this);
    setStyleSheet(QStringLiteral(
        "QAbstractScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #404040; border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

void PresetRowsView::setRowCount(int count) {
    count_ = std::max(0, count);
    updateRange();
    layoutRows(true);
}

void PresetRowsView::refreshRows() {
    layoutRows(true);
}

RvPresetItem* PresetRowsView::rowAt(int filteredIndex) const {
    return shown_.value(filteredIndex, nullptr);
}

QRect PresetRowsView::rowRect(int filteredIndex) const {
    const int width = viewport()->width() - 8;  // room for the scroll bar's thumb
    return QRect(0, filteredIndex * kRowHeight - verticalScrollBar()->value(), width, kRowHeight);
}

void PresetRowsView::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, count_ * kRowHeight - viewport()->height()));
}

void PresetRowsView::layoutRows(bool rebindAll) {
    const int offset = verticalScrollBar()->value();
    const int first = std::max(0, offset / kRowHeight);
    const int last = std::min(count_ - 1, (offset + viewport()->height()) / kRowHeight);

    // Rows that left the view become spare.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            spare_.append(it.value());
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int f = first; f <= last; ++f) {
        RvPresetItem* row = shown_.value(f, nullptr);
        const bool fresh = !row;
        if (!row) {
            if (!spare_.isEmpty()) {
                row = spare_.takeLast();
            } else {
                row = new RvPresetItem(viewport());
                if (made_) made_(*row);
            }
            shown_.insert(f, row);
        }
        if (fresh || rebindAll) bind_(*row, f);
        row->setGeometry(rowRect(f));
        row->show();
    }
}

void PresetRowsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    layoutRows(false);
}

bool PresetRowsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::Resize) {
        updateRange();
        layoutRows(false);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void PresetRowsView::scrollContentsBy(int, int) {
    layoutRows(false);
}

void PresetRowsView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event);
    event->accept();  // the arrow keys never scroll or move the focus by themselves
}

void PresetRowsView::keyReleaseEvent(QKeyEvent* event) {
    emit keyReleased(event);
    event->accept();
}

void PresetRowsView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    emit focusLost(event->reason());
}
