#include "multi_window/settings_bodies.h"

QWidget* createFirmwareUpdateBody(RvGlobalSettingWindow& window) {
    return emptySettingsBody(window);
}
