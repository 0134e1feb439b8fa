/*
 * Shows a long list through a small pool of owner-made row widgets on a scroll area's viewport,
 * and lets the user drag a row by its painted handle to a new place. layOutRows alone decides
 * which entries are visible, gives each one a widget (preferring the widget that already held its
 * key) and places it at displayTop. displayTop blends each row's position from before the gap
 * moved (gapFrom_) toward its target by gapProgress_. A press on a handle starts a drag;
 * followPointer then moves the proxy picture and the gap, starting the gap animation and the
 * auto-scroll timer. finishDrag clears all drag state before any reordered signal.
 */
#include "widgets/reorderable_list/rv_reorderable_list_view.h"

#include "widgets/controls/animation_scale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

const QColor kHandleColour(0xFF808080u);
const QColor kProxyOutline(0xA0F4B755u);

// The dragged row's picture; it takes no input, so the pointer stays with the list.
class DragProxy : public QWidget {
public:
    // Hidden until startDrag gives it a picture and shows it; being mouse-transparent, moves and
    // the release over it reach the list's own handlers.
    explicit DragProxy(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("reorderDragProxy"));
        hide();
    }
    void setPicture(const QPixmap& picture) {
        picture_ = picture;
        update();
    }

protected:
    // The pixmap is drawn at the origin; rowPicture makes it one viewport wide and one extent
    // high, the same size followPointer gives the proxy.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

}  // namespace

// One row per scroll-bar single step; the timer is created idle and only followPointer starts it;
// the proxy is a viewport child, so its geometry shares the viewport coordinates of pointerY.
RvReorderableListView::RvReorderableListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    verticalScrollBar()->setSingleStep(kItemExtent);
    autoScroll_ = new QTimer(this);
    autoScroll_->setInterval(kAutoScrollTickMs);
    connect(autoScroll_, &QTimer::timeout, this, &RvReorderableListView::autoScrollTick);
    proxy_ = new DragProxy(viewport());
}

// Rounds to the nearest row slot and clamps into the list: top 50 gives 50/34 ≈ 1.47, so 1; top 60
// gives 1.76, so 2; a negative top gives 0 and any top past the end gives count - 1. An empty list
// returns 0.
int RvReorderableListView::gapFor(double top, int count) {
    if (count <= 0) return 0;
    return std::clamp(int(std::lround(top / kItemExtent)), 0, count - 1);
}

// Counts the target before the row is removed: row 2 moved up to gap 0 reports 0; moved down to
// gap 4 it reports 5, since the entry now at display position 4 is index 5 while row 2 is still in
// the list.
std::optional<int> RvReorderableListView::reportedIndex(int old, int gap) {
    if (gap == old) return std::nullopt;
    return gap < old ? gap : gap + 1;
}

// Grows with the overdrag but is capped at one row: 10 pixels past the edge scrolls 10 per tick,
// 80 pixels scrolls 34. Zero or negative gives 0, so callers pass the absolute value.
int RvReorderableListView::autoScrollStep(int overdrag) {
    if (overdrag <= 0) return 0;
    return std::min(overdrag, kItemExtent);
}

// Without rowKey the key is the index, so a pooled widget keeps its entry only while that index
// stays in view, not when entries move.
QString RvReorderableListView::keyOf(int index) const {
    return config_.rowKey ? config_.rowKey(index) : QString::number(index);
}

// The dragged row's key is computed with the new config's rowKey before config_ is replaced,
// because keyOf reads config_. rebind true makes layOutRows bind every visible row again, also
// rows whose widget already showed that entry.
void RvReorderableListView::apply(const Config& config) {
    if (drag_) {
        const bool sameRow =
            config.itemCount == config_.itemCount && drag_->index < config.itemCount &&
            (config.rowKey ? config.rowKey(drag_->index) : QString::number(drag_->index)) ==
                drag_->key;
        config_ = config;
        // The entries moved under the drag: its indices would name another entry.
        if (!sameRow) finishDrag(false);
    } else {
        config_ = config;
    }
    updateScrollRange();
    layOutRows(true);
}

// Same count and, with a stable rowKey, the same keys, so a drag under way survives while every
// visible row is bound again.
void RvReorderableListView::refreshRows() {
    apply(config_);
}

// Page step is at least 1 even for a zero-height viewport; 10 rows (340) in a 200 high viewport
// give a range of 0 to 140, and content that fits gives 0 to 0.
void RvReorderableListView::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setPageStep(std::max(1, height));
    bar->setRange(0, std::max(0, contentHeight() - height));
}

// Example with row 2 dragged to gap 4: rows 0, 1, 3, 4, 5, 6 take positions 0, 1, 2, 3, 4, 5, and
// those from 4 up shift one down, so row 5 lands at 170 and row 2 itself at 136.
double RvReorderableListView::targetTop(int index) const {
    if (!drag_) return double(index) * kItemExtent;
    if (index == drag_->index) return double(drag_->gap) * kItemExtent;
    // The dragged row is taken out and the gap is put in at its display position.
    int position = index < drag_->index ? index : index - 1;
    if (position >= drag_->gap) ++position;
    return double(position) * kItemExtent;
}

// A row with no recorded start, such as one that scrolled into view after the gap moved, goes
// straight to its target. Start 68, target 102 and progress 0.5 draw it at 85.
double RvReorderableListView::displayTop(int index) const {
    const double target = targetTop(index);
    if (gapProgress_ >= 1.0) return target;
    const auto from = gapFrom_.constFind(index);
    if (from == gapFrom_.constEnd()) return target;
    return *from + (target - *from) * gapProgress_;
}

// Three passes so that reuse follows identity: visible entries first claim the slot holding their
// key, unclaimed slots are then hidden and freed, and remaining entries take a free slot or a new
// widget. A row is bound when rebind is set, when its slot is new to it, or when the slot's index
// differs (same key at another index).
void RvReorderableListView::layOutRows(bool rebind) {
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int width = viewport()->width();
    const int count = config_.itemCount;

    // The entries in view; rows that move with the gap may come from one row outside.
    std::vector<int> wanted;
    // One spare row each side, because an animating row just outside may be drawn inside: offset
    // 100 and height 200 scan entries 1 to 9.
    const int first = std::max(0, offset / kItemExtent - 1);
    const int last = std::min(count - 1, (offset + height) / kItemExtent + 1);
    for (int i = first; i <= last; ++i) {
        // The dragged entry gets no widget; the proxy shows it, so rowWidget returns nullptr for
        // it.
        if (drag_ && i == drag_->index) continue;
        const double top = displayTop(i);
        if (top + kItemExtent > offset && top < offset + height) wanted.push_back(i);
    }

    std::vector<bool> used(pool_.size(), false);
    std::vector<int> slotFor(wanted.size(), -1);
    // A row that showed the same entry keeps it.
    for (std::size_t w = 0; w < wanted.size(); ++w) {
        const QString key = keyOf(wanted[w]);
        for (std::size_t s = 0; s < pool_.size(); ++s) {
            // Free slots have index -1 and no key; the used flag stops two entries with equal keys
            // from sharing one widget.
            if (!used[s] && pool_[s].index >= 0 && pool_[s].key == key) {
                used[s] = true;
                slotFor[w] = int(s);
                break;
            }
        }
    }
    // Rows no longer in view are freed; the focus does not go with a hidden row.
    QWidget* focus = QApplication::focusWidget();
    for (std::size_t s = 0; s < pool_.size(); ++s) {
        if (used[s] || pool_[s].index < 0) continue;
        QWidget* row = pool_[s].widget;
        // The list takes the focus itself, so keys such as Escape still reach keyPressEvent.
        if (focus && (row == focus || row->isAncestorOf(focus))) setFocus(Qt::OtherFocusReason);
        row->hide();
        // Freed here so the third pass can hand the widget to another entry.
        pool_[s].index = -1;
        pool_[s].key.clear();
    }
    for (std::size_t w = 0; w < wanted.size(); ++w) {
        const int index = wanted[w];
        bool bind = rebind;
        if (slotFor[w] < 0) {
            bind = true;
            for (std::size_t s = 0; s < pool_.size(); ++s) {
                if (!used[s] && pool_[s].index < 0) {
                    slotFor[w] = int(s);
                    break;
                }
            }
            if (slotFor[w] < 0) {
                // Without createRow, or when it returns null, that entry simply shows no row in
                // this pass.
                if (!config_.createRow) continue;
                QWidget* row = config_.createRow();
                if (!row) continue;
                row->setParent(viewport());
                // Every row is one extent high, whatever the row asks for itself.
                row->setFixedHeight(kItemExtent);
                pool_.push_back(Slot{row, QString(), -1});
                // used grows with pool_ so their indices stay aligned; the new slot is marked used
                // just below.
                used.push_back(false);
                slotFor[w] = int(pool_.size() - 1);
            }
            used[std::size_t(slotFor[w])] = true;
        }
        Slot& slot = pool_[std::size_t(slotFor[w])];
        if (slot.index != index) bind = true;
        slot.index = index;
        slot.key = keyOf(index);
        if (bind && config_.bindRow) config_.bindRow(slot.widget, index);
        // The row leaves kHandleRoom free on the right, where paintEvent draws the handle on the
        // viewport; its width never goes below 0. Its y is the rounded animated top minus the
        // scroll offset.
        slot.widget->setGeometry(0, int(std::lround(displayTop(index))) - offset,
                                 std::max(0, width - kHandleRoom), kItemExtent);
        slot.widget->show();
    }
    // Raised after the rows are shown so the dragged picture stays above any row created or shown
    // in this pass.
    if (drag_) proxy_->raise();
    viewport()->update();
}

// Free slots hold -1, so they never match an entry index.
QWidget* RvReorderableListView::rowWidget(int index) const {
    for (const Slot& slot : pool_) {
        if (slot.index == index) return slot.widget;
    }
    return nullptr;
}

// Only y is compared, bottom inclusive; free slots are skipped because their widgets keep stale
// geometry. Where no row lies, such as the dragged row's place, the answer is -1.
int RvReorderableListView::rowAt(int viewportY) const {
    for (const Slot& slot : pool_) {
        const QRect row = slot.widget->geometry();
        if (slot.index >= 0 && viewportY >= row.top() && viewportY <= row.bottom())
            return slot.index;
    }
    return -1;
}

// Worked from displayTop, not from a widget, so it serves any index and moves with the gap
// animation: in a viewport 300 wide the handle starts at x 268 and 5 below the row's top.
QRect RvReorderableListView::handleRect(int index) const {
    const int top = int(std::lround(displayTop(index))) - verticalScrollBar()->value();
    return QRect(viewport()->width() - kHandleEndGap - kHandleSize,
                 top + (kItemExtent - kHandleSize) / 2, kHandleSize, kHandleSize);
}

// An empty rect when no drag is showing the proxy.
QRect RvReorderableListView::proxyRect() const {
    return proxy_->isVisible() ? proxy_->geometry() : QRect();
}

// Uses the resting position, not the gap-shifted one. Index 10 (top 340) in a 200 high viewport at
// value 0 sets the value to 340 + 34 - 200 = 174; a row already in view leaves the value alone.
void RvReorderableListView::ensureVisible(int index) {
    if (index < 0 || index >= config_.itemCount) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = index * kItemExtent;
    if (top < bar->value())
        bar->setValue(top);
    else if (top + kItemExtent > bar->value() + viewport()->height())
        bar->setValue(top + kItemExtent - viewport()->height());
}

// Both this and the viewport's own resize event redo the range and layout, since the viewport's
// size drives both.
void RvReorderableListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layOutRows();
}

// followPointer ends in layOutRows, so either branch places every row at the new scroll value.
void RvReorderableListView::scrollContentsBy(int, int) {
    // While a row is dragged the gap follows the rows that pass under it.
    if (drag_)
        followPointer();
    else
        layOutRows();
}

bool RvReorderableListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        updateScrollRange();
        layOutRows();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// With a 24 wide handle, right() is left + 23, so each bar spans 16 pixels, 2 high, at 9 and 13
// below the top.
void RvReorderableListView::paintHandle(QPainter& painter, const QRect& handle) const {
    // Two bars across the grip, as drag handles are drawn.
    const double x0 = handle.left() + 4;
    const double x1 = handle.right() - 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHandleColour);
    painter.drawRect(QRectF(x0, handle.top() + 9, x1 - x0, 2));
    painter.drawRect(QRectF(x0, handle.top() + 13, x1 - x0, 2));
}

// Only bound slots get a handle here; the row widgets paint themselves, and the dragged row's
// handle is part of the proxy picture.
void RvReorderableListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    for (const Slot& slot : pool_) {
        if (slot.index >= 0) paintHandle(painter, handleRect(slot.index));
    }
}

// The pixmap is sized in device pixels and tagged with the ratio so it stays sharp on dense
// screens. It is a full viewport wide, though the row widget stops kHandleRoom short, so the
// handle fits where handleRect would put it for a row at top 0. A null row leaves only the handle
// and outline.
QPixmap RvReorderableListView::rowPicture(int index, QWidget* row) const {
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(viewport()->width(), kItemExtent) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        if (row) painter.drawPixmap(0, 0, row->grab());
        const QRect handle(viewport()->width() - kHandleEndGap - kHandleSize,
                           (kItemExtent - kHandleSize) / 2, kHandleSize, kHandleSize);
        paintHandle(painter, handle);
        if (!config_.proxyDecorator) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(kProxyOutline, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(0.5, 0.5, viewport()->width() - 1, kItemExtent - 1), 2,
                                    2);
        }
    }
    // The painter's block has closed, so painting has finished before the decorator gets the
    // pixmap.
    return config_.proxyDecorator ? config_.proxyDecorator(picture, index) : picture;
}

void RvReorderableListView::startDrag(int index, int pointerY) {
    const int top = int(std::lround(displayTop(index))) - verticalScrollBar()->value();
    Drag drag;
    drag.index = index;
    drag.key = keyOf(index);
    // Keeps the point of the row under the pointer: a press at y 40 on a row whose top is 30 gives
    // 10, clamped into the row.
    drag.grabOffset = std::clamp(pointerY - top, 0, kItemExtent - 1);
    drag.pointerY = pointerY;
    // The gap starts at the row's own place, so a drop without movement reports nothing.
    drag.gap = index;
    drag.picture = rowPicture(index, rowWidget(index));
    drag_ = drag;
    gapFrom_.clear();
    gapProgress_ = 1.0;
    static_cast<DragProxy*>(proxy_)->setPicture(drag_->picture);
    proxy_->show();
    // Places the proxy at once and lays out the rows without the dragged one.
    followPointer();
}

// Uses the unclamped proxy top: negative when it is above the viewport, positive past the bottom,
// such as a top of 180 in a 200 high viewport giving 180 + 34 - 200 = 14.
int RvReorderableListView::overdrag() const {
    if (!drag_) return 0;
    const int top = drag_->pointerY - drag_->grabOffset;
    if (top < 0) return top;
    const int below = top + kItemExtent - viewport()->height();
    return below > 0 ? below : 0;
}

void RvReorderableListView::followPointer() {
    if (!drag_) return;
    const int offset = verticalScrollBar()->value();
    const int bottomLimit =
        std::max(0, std::min(viewport()->height(), contentHeight() - offset) - kItemExtent);
    const int proxyTop = std::clamp(drag_->pointerY - drag_->grabOffset, 0, bottomLimit);
    const int gap = gapFor(proxyTop + offset, config_.itemCount);
    if (gap != drag_->gap) {
        // The rows set off from where they are now, also in the middle of a previous move.
        QHash<int, double> from;
        // Two spare rows each side, one more than layOutRows scans, so each row it may place has a
        // starting point.
        const int first = std::max(0, offset / kItemExtent - 2);
        const int last =
            std::min(config_.itemCount - 1, (offset + viewport()->height()) / kItemExtent + 2);
        for (int i = first; i <= last; ++i) from.insert(i, displayTop(i));
        gapFrom_ = from;
        drag_->gap = gap;
        startGapAnimation();
    }
    proxy_->setGeometry(0, proxyTop, viewport()->width(), kItemExtent);
    proxy_->raise();
    layOutRows();

    const int over = overdrag();
    const QScrollBar* bar = verticalScrollBar();
    const bool canScroll =
        (over < 0 && bar->value() > bar->minimum()) || (over > 0 && bar->value() < bar->maximum());
    // The timer runs only while the proxy is past an edge and the bar can still move that way; a
    // running timer is not restarted, so mouse moves do not reset its rhythm.
    if (canScroll && !autoScroll_->isActive())
        autoScroll_->start();
    else if (!canScroll)
        autoScroll_->stop();
}

void RvReorderableListView::autoScrollTick() {
    const int over = overdrag();
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    const int step = autoScrollStep(std::abs(over));
    bar->setValue(before + (over < 0 ? -step : step));  // the gap follows in scrollContentsBy
    // At either end of the range the value no longer changes and the ticks stop.
    if (bar->value() == before) autoScroll_->stop();
}

// Any running animation is stopped first; it deletes itself when stopped, and the QPointer becomes
// null once it is gone. A scaled duration of 0 or less skips animating, with rows going straight
// to their targets. Otherwise progress restarts at 0 from the gapFrom_ starting points just
// recorded, and each step lays the rows out again.
void RvReorderableListView::startGapAnimation() {
    const int ms = AnimationScale::scaled(kGapAnimationMs);
    if (gapAnimation_) gapAnimation_->stop();
    if (ms <= 0) {
        gapProgress_ = 1.0;
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        gapProgress_ = v.toDouble();
        layOutRows();
    });
    gapAnimation_ = animation;
    gapProgress_ = 0.0;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RvReorderableListView::finishDrag(bool drop) {
    if (!drag_) return;
    autoScroll_->stop();
    if (gapAnimation_) gapAnimation_->stop();
    gapProgress_ = 1.0;
    gapFrom_.clear();
    proxy_->hide();
    // old and gap are copied before drag_ is reset; the layout then gives the entry a widget again
    // and isDragging is false by the time the owner reacts. A cancel ends the same way with no
    // signal.
    const int old = drag_->index;
    const int gap = drag_->gap;
    drag_.reset();
    layOutRows();
    if (!drop) return;
    // Reported after the drag ended, so the owner may move its entries and apply them at once.
    if (const auto moved = reportedIndex(old, gap)) emit reordered(old, *moved);
}

void RvReorderableListView::mousePressEvent(QMouseEvent* event) {
    // A press that is not the left button, one made during a drag, or one that misses each handle
    // goes to the base class; focus is taken so Escape can cancel.
    if (event->button() != Qt::LeftButton || drag_) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    for (const Slot& slot : pool_) {
        if (slot.index >= 0 && handleRect(slot.index).contains(at)) {
            event->accept();
            setFocus(Qt::MouseFocusReason);
            startDrag(slot.index, at.y());
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void RvReorderableListView::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Moves without the left button held are taken but do not move the proxy.
    if (!(event->buttons() & Qt::LeftButton)) return;
    drag_->pointerY = int(event->position().y());
    followPointer();
}

void RvReorderableListView::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_ || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The release point is followed once more so the gap matches the pointer's last position.
    drag_->pointerY = int(event->position().y());
    followPointer();
    finishDrag(true);
}

void RvReorderableListView::keyPressEvent(QKeyEvent* event) {
    // The arrow keys belong to the owner (the preset list steps its selection with them); the
    // list does not scroll on them.
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            event->ignore();
            return;
        case Qt::Key_Escape:
            // Escape cancels a drag with no report; without a drag it goes to the base class.
            if (drag_) {
                finishDrag(false);
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void RvReorderableListView::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    // A list hidden under the pointer gets no release: the drag ends without a move.
    finishDrag(false);
}
