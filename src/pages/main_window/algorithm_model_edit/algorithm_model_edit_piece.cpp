#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"

QWidget* createAlgorithmModelEdit(QWidget* parent) {
    return emptyLayoutPiece(parent, "RvAlgorithmModelEdit");
}

void addAlgorithmControllerType() {}
