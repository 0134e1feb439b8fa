#pragma once

#include "widgets/dropdown_search/dropdown_search.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

// The look shared by the tabs of the Preset Settings window.
namespace preset_settings {

inline constexpr QRgb kAccent = 0xFFF4B755;
inline constexpr QRgb kBorder = 0xFF444547;
inline constexpr QRgb kFieldFill = 0xFF2B2C2E;
inline constexpr int kControlWidth = 120;
inline constexpr int kControlHeight = 30;

// A drop-down field of the tabs: 0xFF2B2C2E with corner radius 2, entries in 0xFFCECECE at 13,
// at most 140 high; `textIndent` moves the shown text right (to make room for a dot).
DropdownSearch::Config dropdownConfig(const QStringList& items, int selectedIndex,
                                      int textIndent = 0);
// Shows `items` with `selectedIndex` (or the text `selectedText` when it is none of them).
void showChoice(DropdownSearch* field, const QStringList& items, int selectedIndex,
                const std::optional<QString>& selectedText = std::nullopt, int textIndent = 0);

// A label in the given colour and pixel size.
QLabel* tabLabel(QWidget* parent, QRgb colour = 0xFFFFFFFF, int pixelSize = 13, bool bold = false);
// A bordered area (1 pixel 0xFF444547) with rounded corners.
QWidget* borderedArea(QWidget* parent, const char* objectName, int radius = 4);
// A thin line, horizontal or vertical, in `colour`.
QFrame* thinLine(QWidget* parent, Qt::Orientation orientation, QRgb colour = kFieldFill);

}  // namespace preset_settings
