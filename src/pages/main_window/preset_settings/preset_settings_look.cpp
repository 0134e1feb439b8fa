#include "pages/main_window/preset_settings/preset_settings_look.h"

namespace preset_settings {

DropdownSearch::Config dropdownConfig(const QStringList& items, int selectedIndex, int textIndent) {
    DropdownSearch::Config c;
    c.buttonPicture = DropdownSearchIcon();
    c.items = items;
    c.selectedIndex = selectedIndex;
    c.itemStyle = DropdownTextStyle{QColor(0xFFCECECEu), 13};
    c.dfTextStyle = DropdownTextStyle{QColor(0xFFFFFFFFu), 12};
    DropdownDecoration decoration;
    decoration.fill = QColor::fromRgba(kFieldFill);
    decoration.radius = 2;
    decoration.focusedRadius = 2;
    decoration.borderWidth = 0;
    decoration.focusedBorder = QColor::fromRgba(kAccent);
    c.dropdownSearchDecoration = decoration;
    c.maxHeight = 140;
    c.padding = QMargins(textIndent, 0, 0, 0);
    return c;
}

void showChoice(DropdownSearch* field, const QStringList& items, int selectedIndex,
                const std::optional<QString>& selectedText, int textIndent) {
    DropdownSearch::Config c = dropdownConfig(items, selectedIndex, textIndent);
    c.selectedItem = selectedText;
    // A field whose list changes under an open popup closes it: the popup's entries would no
    // longer be the field's.
    if (field->isPopupOpen() && field->config().items != items) field->closeDropDownSearch();
    field->apply(c);
}

QLabel* tabLabel(QWidget* parent, QRgb colour, int pixelSize, bool bold) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    // A palette rather than a style sheet: the tabs hold many labels, and a style sheet of
    // each one's own costs memory and time in every window.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}

QFrame* borderedArea(QWidget* parent, const char* objectName, int radius) {
    auto* area = new QFrame(parent);
    area->setObjectName(QLatin1String(objectName));
    area->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #444547; border-radius: %2px; "
                                       "background: transparent; }")
                            .arg(QLatin1String(objectName))
                            .arg(radius));
    return area;
}

QFrame* thinLine(QWidget* parent, Qt::Orientation orientation, QRgb colour) {
    auto* line = new QFrame(parent);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

}  // namespace preset_settings
