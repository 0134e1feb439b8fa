#include "pages/main_window/preset_settings/preset_settings_look.h"

namespace preset_settings {

namespace {

// An area whose border is drawn by a frame of its own, kept behind the area's content at the
// area's size. A style sheet on the area itself would apply to every control inside it, and
// Qt's style-sheet engine costs memory and time for each of them; the frame has no children.
class BorderedArea : public QWidget {
public:
    BorderedArea(QWidget* parent, const char* objectName, int radius)
        : QWidget(parent), border_(new QFrame(this)) {
        setObjectName(QLatin1String(objectName));
        border_->setObjectName(QLatin1String(objectName) + QStringLiteral("Border"));
        border_->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #444547; "
                                              "border-radius: %2px; background: transparent; }")
                                   .arg(border_->objectName())
                                   .arg(radius));
        border_->setAttribute(Qt::WA_TransparentForMouseEvents);
        border_->lower();
        // The content keeps clear of the border, as it would inside a frame with this border.
        setContentsMargins(1, 1, 1, 1);
    }

protected:
    void resizeEvent(QResizeEvent*) override { border_->setGeometry(rect()); }

private:
    QFrame* border_;
};

}  // namespace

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

QWidget* borderedArea(QWidget* parent, const char* objectName, int radius) {
    return new BorderedArea(parent, objectName, radius);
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
