#pragma once

#include <QString>

// Number of decimals for a knob, from its step written by `decimalText`: -1 (no decimals) for
// "1.0" and for a text without "."; otherwise the count of characters after the first "." up
// to the next "." or the end. So step 1 shows whole numbers while step 2 ("2.0") shows one
// decimal: the controls rely on exactly this.
int getValuePrecision(const QString& stepText);

// `value` in fixed notation with max(precision, 0) decimals, rounded to the nearest; an exact
// tie (judged on the binary value) rounds away from zero, so 2.5 gives "3" and 0.125 with two
// decimals "0.13". An exact zero of either sign has no minus sign; a negative value that
// rounds to zero keeps it (-0.04 with one decimal gives "-0.0"). Non-finite values give
// "nan", "inf" or "-inf".
QString setValuePrecision(double value, int precision);

// The shortest decimal text that reads back as `value`, in fixed notation, with ".0" after
// whole numbers: 1 gives "1.0", 0.5 "0.5", 0.0001 "0.0001". This is how a step is written
// before `getValuePrecision` reads it.
QString decimalText(double value);
