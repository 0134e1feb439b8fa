/*
 * Supplies createRvAppBar as an empty layout piece named "RvAppBar" instead of the real bar.
 */
#include "pages/main_window/main_layout_pieces.h"

QWidget* createRvAppBar(QWidget* parent) {
    return emptyLayoutPiece(parent, "RvAppBar");
}
