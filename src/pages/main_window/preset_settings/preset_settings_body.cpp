#include "multi_window/settings_bodies.h"

QWidget* createPresetSettingsBody(RvGlobalSettingWindow& window) {
    return emptySettingsBody(window);
}
