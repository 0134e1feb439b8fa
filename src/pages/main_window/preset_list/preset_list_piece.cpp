#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"

QWidget* createPresetListWidget(QWidget* parent) {
    return emptyLayoutPiece(parent, "RvPresetListWidget");
}

void addPresetListControllerTypes() {}
