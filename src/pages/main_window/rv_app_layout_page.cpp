/*
 * Stacks the main layout from fixed pieces: the app bar, an accent line, then a row of the preset
 * column, a separator and the right column. Sizes come from the class constants, and each piece
 * comes from its factory in main_layout_pieces.h. The input gate is the last thing built and is
 * parented to the right column.
 */
#include "pages/main_window/rv_app_layout_page.h"

#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/preset_change_input_gate.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The "#name" selector limits the colour to this widget, not its children. WA_StyledBackground is
// needed for a plain QWidget to paint a style-sheet background.
QWidget* colouredStrip(QWidget* parent, const char* objectName, const char* colour) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QLatin1String(objectName));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#%1 { background-color: %2; }")
                             .arg(QLatin1String(objectName), QLatin1String(colour)));
    return strip;
}

}  // namespace

// A named, empty widget that holds a place in a layout.
QWidget* emptyLayoutPiece(QWidget* parent, const char* objectName) {
    auto* piece = new QWidget(parent);
    piece->setObjectName(QLatin1String(objectName));
    return piece;
}

RvAppLayoutPage::RvAppLayoutPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvAppLayoutPage"));
    // No background of its own: the window's beneath is the same colour, and a style sheet
    // here would be matched against every widget of the layout as it is styled.

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    QWidget* appBar = createRvAppBar(this);
    appBar->setFixedHeight(appBarHeight);
    page->addWidget(appBar);

    QWidget* line = colouredStrip(this, "accentLine", "#F4B755");
    line->setFixedHeight(1);
    page->addWidget(line);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 1 gives the row all the height left after the 70 px bar and the 1 px line.
    page->addLayout(row, 1);

    auto* presetColumn = new QWidget(this);
    presetColumn->setObjectName(QStringLiteral("presetColumn"));
    presetColumn->setFixedWidth(presetColumnWidth);
    auto* presetLayout = new QVBoxLayout(presetColumn);
    presetLayout->setContentsMargins(presetColumnInset, presetColumnInset, presetColumnInset,
                                     presetColumnInset);
    presetLayout->addWidget(createPresetListWidget(presetColumn));
    row->addWidget(presetColumn);

    // The separator sits in its own layout so that its 10 px top and bottom margins shorten it,
    // not the columns beside it.
    auto* separatorBox = new QVBoxLayout;
    separatorBox->setContentsMargins(0, separatorMargin, 0, separatorMargin);
    QWidget* separator = colouredStrip(this, "layoutSeparator", "#3D3E42");
    separator->setFixedWidth(separatorWidth);
    separatorBox->addWidget(separator);
    row->addLayout(separatorBox);

    auto* rightColumn = new QWidget(this);
    rightColumn->setObjectName(QStringLiteral("rightColumn"));
    auto* right = new QVBoxLayout(rightColumn);
    right->setContentsMargins(rightColumnInset, rightColumnInset, rightColumnInset,
                              rightColumnInset);
    right->setSpacing(0);
    right->addWidget(createPresetSettingWidget(rightColumn));
    QWidget* chain = createEffectChainWidget(rightColumn);
    chain->setFixedHeight(effectChainHeight);
    right->addWidget(chain);
    // Stretch 1 lets the model editor take whatever height remains below the 250 px chain.
    right->addWidget(createAlgorithmModelEdit(rightColumn), 1);
    // The right column takes the width left after the 300 px preset column and the 2 px separator.
    row->addWidget(rightColumn, 1);
    // The right side shows the current preset: while the editor waits for another one, it
    // takes no edit.
    new PresetChangeInputGate(rightColumn);
}
