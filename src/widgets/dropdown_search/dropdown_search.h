#pragma once

#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/selection_widget.h"

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

// The look of the closed field around its text.
struct DropdownDecoration {
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    int borderWidth = 2;
    int radius = 3;
    QColor focusedBorder = Qt::transparent;
    int focusedBorderWidth = 1;
    int focusedRadius = 5;
    int horizontalPadding = 6;
    QString hintText;  // shown while nothing is selected
};

// The program's drop-down: a field showing the selected item and an arrow; a click opens the
// list under the field, a click on an entry closes it, selects the entry and reports its place
// and text with `changed` (also when it was selected already). The owner updates the field in
// place with `apply`, which never reports.
class DropdownSearch : public QWidget {
    Q_OBJECT
public:
    enum class Mode { MENU };

    struct Config {
        QPixmap buttonPicture;  // DropdownSearchIcon() for every field of the program
        QStringList items;
        DropdownTextStyle itemStyle;
        // The selection: the item at `selectedIndex`, or else the text `selectedItem`, shown
        // even when no item has it.
        int selectedIndex = -1;
        std::optional<QString> selectedItem;
        DropdownTextStyle dfTextStyle;
        std::optional<DropdownDecoration> dropdownSearchDecoration;
        bool hideDropDownButton = false;
        int maxHeight = 200;
        QMargins padding;
        std::optional<int> popupMenuWidth;
    };

    explicit DropdownSearch(const Config& config, QWidget* parent = nullptr);
    ~DropdownSearch() override;

    void apply(const Config& config);
    const Config& config() const { return config_; }

    // The selected item's text and its place among the items (-1 when it is none of them).
    std::optional<QString> getSelectedItem() const { return selectedText_; }
    int selectedIndex() const { return selectedIndex_; }

    void openPopup();
    // Closes this field's popup when it is open; nothing otherwise.
    void closeDropDownSearch();
    bool isPopupOpen() const;
    DropdownPopup* popup() const { return popup_; }
    // True while the mouse is over the field.
    bool isHovered() const { return hovered_; }
    bool isArrowShown() const { return !config_.hideDropDownButton || hovered_; }

    QSize sizeHint() const override;

signals:
    void changed(int index, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void choose(int index);
    QRect popupGeometry(QSize window) const;

    Config config_;
    std::optional<QString> selectedText_;
    int selectedIndex_ = -1;
    bool hovered_ = false;
    bool pressed_ = false;
    QPointer<DropdownPopup> popup_;
};

// The drop-down arrow of every field: "assets/image/common/icon_dropdown.png", 20 x 20, white.
QPixmap DropdownSearchIcon();
