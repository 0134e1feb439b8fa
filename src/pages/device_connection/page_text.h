#pragma once

#include <QString>

class QLabel;
class QWidget;

// A centred, wrapping line of the connection pages: the translation of `english` in the given
// pixel size and colour (such as "#999999") on no background.
QLabel* pageText(const QString& english, double size, const char* colour, QWidget* parent);
