#include "multi_window/settings_bodies.h"

QWidget* createGlobalSettingsBody(RvGlobalSettingWindow& window) {
    return emptySettingsBody(window);
}
