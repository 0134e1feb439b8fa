// Makes the program this file is linked into answer the settings windows' test queries: every
// settings window's run gets the queries in front of its call handler, and a Preset Settings
// window the queries of its body. Linked only into build/velmora-test-windows.

#include "multi_window/rv_global_setting_window.h"
#include "multi_window/settings_window_run.h"
#include "pages/main_window/preset_settings/preset_settings_body.h"
#include "support/test_windows/preset_settings_test_queries.h"
#include "support/test_windows/settings_window_test_queries.h"

namespace {

// Set while the program starts, before its entry point runs the window.
[[maybe_unused]] const bool installed = [] {
    setSettingsWindowCallWrapper([](MultiWindowClient::CallHandler handler,
                                    RvGlobalSettingWindow& window, MultiWindowClient& channel,
                                    const QString& creationText) {
        if (auto* body = qobject_cast<PresetSettingsbody*>(window.body()))
            preset_settings_test_queries::install(*body);
        return settings_window_test_queries::wrap(std::move(handler), window, channel,
                                                  creationText);
    });
    return true;
}();

}  // namespace
