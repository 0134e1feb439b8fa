#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

// A vertically scrolling list of rows 34 high in which the user drags a row to another place by
// its handle (a grip at the row's end); the list reports the move with `reordered` and moves
// nothing itself: the owner moves its entries and tells the list with `apply` or `refreshRows`.
//
// Rows are the owner's widgets, made by its `createRow` and shown by its `bindRow`. Only the
// rows in view exist (a small pool, re-bound as the list scrolls), so a list of 240 entries
// costs as much as the rows on screen. A row widget keeps its entry while that entry stays in
// view (found by the entry's key), so its hover and focus stay with what it shows.
//
// While a row is dragged, its picture follows the pointer, a gap opens where it would land, and
// holding it past the top or bottom edge scrolls the list. A drop reports (old, new): old the
// row's index, new the index of the gap counted before the row is taken out, so a row moved
// down reports its target position + 1. A drop on the row's own place reports nothing.
class RvReorderableListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kItemExtent = 34;
    // The strip at each row's end that holds its handle: the row widget ends where it begins.
    static constexpr int kHandleRoom = 32;
    static constexpr int kHandleSize = 24;
    static constexpr int kHandleEndGap = 8;
    // Auto-scroll: one tick per 1000 / 50 ms, moving by how far the dragged row passes the edge,
    // at most one row a tick.
    static constexpr int kAutoScrollTickMs = 20;
    static constexpr int kGapAnimationMs = 150;

    struct Config {
        int itemCount = 0;
        // A new row widget for the pool; the list parents, places and sizes it.
        std::function<QWidget*()> createRow;
        // Shows entry `index` in `row`.
        std::function<void(QWidget* row, int index)> bindRow;
        // A key that stays with an entry when entries move (its id); absent: the index.
        std::function<QString(int index)> rowKey;
        // The picture that follows the pointer, from the row's picture; absent: the row as it
        // is, outlined faintly in the accent colour so it stands apart from the rows beneath.
        std::function<QPixmap(const QPixmap& picture, int index)> proxyDecorator;
    };

    explicit RvReorderableListView(QWidget* parent = nullptr);

    // Takes the owner's configuration and shows the rows anew. A drag under way goes on when
    // its row is still at its index with the same key, and is dropped (nothing reported) when
    // the entries changed under it.
    void apply(const Config& config);
    // The owner's entries changed (same count): bind the rows in view again.
    void refreshRows();

    int itemCount() const { return config_.itemCount; }
    int contentHeight() const { return config_.itemCount * kItemExtent; }
    bool isDragging() const { return drag_.has_value(); }
    // The widget showing entry `index`, or nullptr when it is not in view (or being dragged).
    QWidget* rowWidget(int index) const;
    // The entry whose row lies at `y` of the viewport, or -1.
    int rowAt(int viewportY) const;
    // The handle of entry `index` in viewport coordinates (where it is drawn when in view).
    QRect handleRect(int index) const;
    // The picture that follows the pointer during a drag, in viewport coordinates.
    QRect proxyRect() const;
    // The display position of the gap during a drag, or -1.
    int gapPosition() const { return drag_ ? drag_->gap : -1; }
    // Rows made so far (the pool's size).
    int pooledRows() const { return int(pool_.size()); }
    // Brings entry `index` into view, scrolling as little as needed.
    void ensureVisible(int index);

    // The gap's display position for a dragged row whose top lies at `top` in content
    // coordinates.
    static int gapFor(double top, int count);
    // What a drop into display position `gap` of the row `old` reports; none for its own place.
    static std::optional<int> reportedIndex(int old, int gap);
    // How far one auto-scroll tick moves when the row passes the edge by `overdrag` pixels.
    static int autoScrollStep(int overdrag);

signals:
    void reordered(int oldIndex, int newIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        QString key;
        int index = -1;  // -1: free
    };
    struct Drag {
        int index = 0;
        QString key;
        int grabOffset = 0;  // pointer below the row's top at the press
        int pointerY = 0;    // viewport coordinates
        int gap = 0;
        QPixmap picture;
    };

    QString keyOf(int index) const;
    // The row's top in content coordinates as it lies now (the gap, its animation).
    double displayTop(int index) const;
    double targetTop(int index) const;
    void layOutRows(bool rebind = false);
    void updateScrollRange();
    void startDrag(int index, int pointerY);
    void followPointer();
    void autoScrollTick();
    int overdrag() const;
    void finishDrag(bool drop);
    void startGapAnimation();
    QPixmap rowPicture(int index, QWidget* row) const;
    void paintHandle(QPainter& painter, const QRect& handle) const;

    Config config_;
    std::vector<Slot> pool_;
    std::optional<Drag> drag_;
    QTimer* autoScroll_ = nullptr;
    QWidget* proxy_ = nullptr;
    QPointer<QVariantAnimation> gapAnimation_;
    QHash<int, double> gapFrom_;  // row tops when the gap last moved
    double gapProgress_ = 1.0;
};
