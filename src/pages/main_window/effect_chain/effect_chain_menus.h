#pragma once

#include "pages/main_window/effect_chain/effect.h"

#include <QPoint>

class EffectController;
class QWidget;

// The right-click menus of the chain. Positions are in the coordinates of `context`'s window.

// A module's menu: "Copy", "Paste" (grey until a module has been copied), "Delete".
void openModuleMenu(QWidget* context, EffectController& controller, const Effect& effect,
                    QPoint windowPosition);

// The menu of a half of the chain area outside the modules: "Add" with a submenu of the 15
// categories (inserted first on the left half, appended on the right) and "Paste" (the copied
// module pasted first or last).
void openChainAreaMenu(QWidget* context, EffectController& controller, bool leftHalf,
                       QPoint windowPosition);
