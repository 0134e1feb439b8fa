/*
 * Makes the Global EQ page, with the window as its parent.
 */
#include "multi_window/settings_bodies.h"
#include "pages/settings_menu_page/global_eq/rv_eq_setting_body.h"

QWidget* createGlobalEQBody(RvGlobalSettingWindow& window) {
    return new RvEQSettingBody(window);
}
