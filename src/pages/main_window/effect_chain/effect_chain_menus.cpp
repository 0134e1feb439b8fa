#include "pages/main_window/effect_chain/effect_chain_menus.h"

#include "pages/main_window/effect_chain/effect_controller.h"

void openModuleMenu(QWidget*, EffectController&, const Effect&, QPoint) {}

void openChainAreaMenu(QWidget*, EffectController&, bool, QPoint) {}
