#include "multi_window/settings_bodies.h"

QWidget* createGlobalEQBody(RvGlobalSettingWindow& window) {
    return emptySettingsBody(window);
}
