#include "pages/main_window/main_layout_pieces.h"
#include "pages/main_window/page_controller_types.h"

QWidget* createEffectChainWidget(QWidget* parent) {
    return emptyLayoutPiece(parent, "RvEffectChainWidget");
}

void addEffectControllerType() {}
