#pragma once

#include <QStringList>

// The text style's family, with the fallbacks used when "Source" is not installed, in the order
// they are tried; the main window's theme and the settings windows' title bars use it alike.
QStringList fontFamilies();
