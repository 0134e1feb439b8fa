#pragma once

class QWidget;
class RvGlobalSettingWindow;

// The body of each kind of settings window, made in its page's folder. A body reads its record
// from the window (and follows `dataChanged`) and sends through the window's device.
QWidget* createGlobalSettingsBody(RvGlobalSettingWindow& window);  // settings_menu_page
QWidget* createGlobalEQBody(RvGlobalSettingWindow& window);        // settings_menu_page
QWidget* createFirmwareUpdateBody(RvGlobalSettingWindow& window);  // settings_menu_page
QWidget* createAboutBody(RvGlobalSettingWindow& window);           // settings_menu_page
QWidget* createPresetSettingsBody(RvGlobalSettingWindow& window);  // main_window/preset_settings

// An empty body, for a kind whose page does not exist.
QWidget* emptySettingsBody(RvGlobalSettingWindow& window);
