/*
 * Builds the parts that slider row widgets share: a fixed-width title label, a horizontal layout
 * for title, track and field, an elided title, and a borderless field look. Callers create the
 * title and field, lay them out, then set the text and look. setElidedTitle measures against the
 * label's current width, so the width fixed by makeRowTitle must already be set. The file also
 * rounds values through the shared precision conversion and turns a module's ARGB values into
 * colours.
 */
#include "widgets/sliders/slider_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/common/rv_progress_color.h"
#include "common/conversion/value_precision.h"

// A fixed width puts the track at the same x in every row whose title has this width.
QLabel* makeRowTitle(QWidget* parent, int width, int pixelSize) {
    auto* label = new QLabel(parent);
    label->setFixedWidth(width);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #CCCCCC; background: transparent;"));
    return label;
}

QHBoxLayout* layOutSliderRow(QWidget* row, QLabel* title, QWidget* track, QWidget* field,
                             int gapAfterTrack) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Spacing is zero, so the only gaps are the two added below. RvSlider::apply reaches the first
    // gap as item 1 and shrinks it to 0 when no title shows.
    layout->setSpacing(0);
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    // A stretch of 1 gives the track all the width the fixed title and field leave.
    layout->addWidget(track, 1, Qt::AlignVCenter);
    layout->addSpacing(gapAfterTrack);
    layout->addWidget(field, 0, Qt::AlignVCenter);
    return layout;
}

void setElidedTitle(QLabel* label, const QString& title) {
    label->setToolTip(title);
    // The full title stays in the tooltip while the shown text is cut to the label's width.
    label->setText(label->fontMetrics().elidedText(title, Qt::ElideRight, label->width()));
}

void setFieldLook(QLineEdit* field, const QColor& colour, int pixelSize) {
    QFont font = field->font();
    font.setPixelSize(pixelSize);
    field->setFont(font);
    const QString sheet = QStringLiteral("QLineEdit { border: none; background: transparent; "
                                         "color: %1; }")
                              .arg(colour.name(QColor::HexArgb));
    // Setting a sheet styles the field again even when the text is the same; a slider applies
    // its look at every refresh, mostly unchanged.
    if (field->styleSheet() != sheet) field->setStyleSheet(sheet);
}

double roundedTo(double value, int precision) {
    return setValuePrecision(value, precision).toDouble();
}

QList<QColor> progressColours(const QString& moduleName) {
    QList<QColor> colours;
    for (std::uint32_t argb : getProgressColor(moduleName)) colours.append(QColor::fromRgba(argb));
    return colours;
}
