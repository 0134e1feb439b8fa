#include "multi_window/settings_bodies.h"

QWidget* createAboutBody(RvGlobalSettingWindow& window) {
    return emptySettingsBody(window);
}
