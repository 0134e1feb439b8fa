#pragma once

// The run's dark theme: the bundled fonts, the text style's font families and the palette
// (background 0xFF050505, text 0xFFCCCCCC, accent 0xFFF4B755), with the accent caret. The main
// window's run and each settings window's run apply it alike, before their first widget:
// Qt hands a later application font on to no widget that has a style sheet of its own.
namespace app_theme {

void apply();

}  // namespace app_theme
