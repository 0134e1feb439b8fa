#pragma once

#include <QAbstractScrollArea>
#include <QMap>

#include <functional>

class RvPresetItem;

// The scrolling area of the preset list: rows of a fixed height of 34, of which only those in
// view exist as widgets. Rows that scroll out are kept and given to the rows that scroll in, so
// a rebuild of 240 entries binds only the rows on screen. The scroll bar is always shown.
class PresetRowsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 34;

    // `bind` fills a row for a filtered index; `made` is told of every new row widget.
    PresetRowsView(std::function<void(RvPresetItem&, int)> bind,
                   std::function<void(RvPresetItem&)> made, QWidget* parent = nullptr);

    void setRowCount(int count);
    int rowCount() const { return count_; }
    // Binds every row on screen again.
    void refreshRows();

    // The row widget of a filtered index when it is on screen, else nullptr.
    RvPresetItem* rowAt(int filteredIndex) const;
    // The row's place in the viewport's coordinates.
    QRect rowRect(int filteredIndex) const;

signals:
    void keyPressed(QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void focusLost(Qt::FocusReason reason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void layoutRows(bool rebindAll);
    void updateRange();

    std::function<void(RvPresetItem&, int)> bind_;
    std::function<void(RvPresetItem&)> made_;
    int count_ = 0;
    QMap<int, RvPresetItem*> shown_;   // filtered index -> row on screen
    QList<RvPresetItem*> spare_;       // rows waiting to be reused
};
