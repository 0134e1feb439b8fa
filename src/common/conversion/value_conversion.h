#pragma once

#include <QString>

// The text a control shows for a raw parameter value, by the knob's conversion code, and the
// value a typed or chosen text stands for. `precision` is the number of decimals
// (`getValuePrecision` of the knob's step); below 0 means none.
QString getControlsConversionValue(const QString& code, double value, int precision = -1);

// Never fails: a text that cannot be read gives 0 (-1 for the one-based code "ValToStr_047").
double getControlsConversionValueNumber(const QString& code, const QString& text);
