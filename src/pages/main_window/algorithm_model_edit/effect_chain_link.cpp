#include "pages/main_window/algorithm_model_edit/effect_chain_link.h"

// Until the effect chain's controller exists, no module is selected and nothing is dragged.
namespace effect_chain_link {

bool observe(QObject*, std::function<void()>) {
    return false;
}
QObject* controllerObject() {
    return nullptr;
}
std::optional<QString> currentEffectName() {
    return std::nullopt;
}
int currentIndex() {
    return -1;
}
bool isDragging() {
    return false;
}
bool isChainModuleDrag(const QMimeData*) {
    return false;
}
bool removeDropped(const QMimeData*) {
    return false;
}

}  // namespace effect_chain_link
