#pragma once

class PresetSettingsbody;

// Test queries of the Preset Settings window, put in front of its run by the tests' program of
// the windows with `install` once the body is made:
//   "test.preset.shown"  what the body shows now, as JSON: the tab, each page's fields, the
//                        open dialogs, the window's record, its recent debug lines, and when
//                        the last action and the last update were (steady clock, ns);
//                        answered under the same name
//   "test.preset.do"     a user's action, as JSON, carried out with mouse events:
//                        {"tab": i}, {"click": path}, {"choose": path, "index": i},
//                        {"slide": path, "value": v}, {"dialogButton": "confirm"|"cancel"|"close"}
//                        where a path is object names from the body down, split by "/";
//                        answered with "ok" or what went wrong
namespace preset_settings_test_queries {

void install(PresetSettingsbody& body);

}  // namespace preset_settings_test_queries
