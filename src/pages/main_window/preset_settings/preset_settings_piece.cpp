/*
 * Makes the preset settings layout piece an empty placeholder widget.
 */
#include "pages/main_window/main_layout_pieces.h"

QWidget* createPresetSettingWidget(QWidget* parent) {
    return emptyLayoutPiece(parent, "RvPresetSettingWidget");
}
