#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class DropdownSearch;

// One row of the preset list: in manage mode a check box (transparent, ticked in the accent), then the preset's number (40 wide),
// its name (with " *" while it is the current preset with unsaved edits) cut with an ellipsis
// after any character where it does not fit, and the style drop-down (80 wide, its arrow shown
// under the mouse).
// The row reports what the user did with it; the list decides what that means. The list reuses
// rows for other presets as they scroll, so every report names the preset it was made for.
class RvPresetItem : public QWidget {
    Q_OBJECT
public:
    struct Data {
        int index = -1;       // model index 0..239
        QString number;       // "01-A" .. "60-D"
        QString name;
        QString style;
        QColor textColour = QColor(0xFFCCCCCCu);  // accent for the selected preset
        bool multiSelect = false;
        bool selected = false;
        bool manageMode = false;
        bool modifiedMark = false;

        bool operator==(const Data&) const = default;
    };

    static constexpr int kHeight = 34;
    static constexpr int kNumberWidth = 40;
    static constexpr int kStyleWidth = 80;

    explicit RvPresetItem(QWidget* parent = nullptr);

    void setData(const Data& data);
    const Data& data() const { return data_; }
    // The name as shown, with the unsaved-edits mark.
    QString shownName() const;
    // The name as drawn on its one line: cut with an ellipsis after any character where it would
    // run into the style field, the unsaved-edits mark kept after the ellipsis.
    QString drawnName() const;
    // Shows a new name at once, until the pedal's answer rebuilds the row.
    void showName(const QString& name);

    DropdownSearch* styleField() const { return style_; }
    // The check box of manage mode (empty outside it).
    QRect checkRect() const;
    // The number and name area: the part of the row that a tap selects with.
    QRect tapArea() const;
    // Where the name is drawn, and the font of the number and the name.
    QRect nameArea() const;
    QFont textFont() const;

signals:
    // A tap or a double tap on the number and name, or a change of the check box.
    void tapped(int index, Qt::KeyboardModifiers modifiers);
    // A right click outside manage mode.
    void menuRequested(int index, QPoint globalPos);
    void styleChosen(int index, const QString& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect numberArea() const;
    void place();

    Data data_;
    DropdownSearch* style_;
    bool pressed_ = false;
    bool pressedCheck_ = false;
};
