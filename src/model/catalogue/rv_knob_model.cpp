/*
 * Turns a knob's numbers into display texts and back through the conversion helpers, with the
 * decimals derived from the step. It also swaps between the file's range and the note-division
 * range. The saved fields are only read here, to restore them.
 */
#include "model/catalogue/rv_knob_model.h"

#include "common/conversion/number_text.h"
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"

#include <cmath>

namespace {
const QString kNoteDivisionCode = QStringLiteral("0x99999999");
}

bool RvKnobModel::switchShowsOn(double value) { return std::isfinite(value) && std::trunc(value) == 1; }

QString RvKnobModel::stepText() const { return decimalText(step); }

// Derived from the step's text, so changing the step changes the decimals of every value text.
int RvKnobModel::precision() const { return getValuePrecision(stepText()); }

QString RvKnobModel::valueText(double raw) const {
    return getControlsConversionValue(codeing, raw, precision());
}

QStringList RvKnobModel::valueTexts() const {
    QStringList texts;
    // A non-finite bound gives no items at all.
    if (!std::isfinite(min) || !std::isfinite(max)) return texts;
    // Example: min 2 and max 5 give a count of 3, so k runs from 0 to 3 and gives the four texts
    // of 2, 3, 4 and 5.
    const double count = std::trunc(max) - std::trunc(min);
    const int decimals = precision();
    for (int k = 0; k <= count; ++k) texts << getControlsConversionValue(codeing, k + min, decimals);
    return texts;
}

double RvKnobModel::valueOfText(const QString& text) const {
    const double raw = getControlsConversionValueNumber(codeing, text);
    // When the rounded text does not parse back, the unrounded number is returned.
    return parseDecimalText(setValuePrecision(raw, precision())).value_or(raw);
}

void RvKnobModel::setNoteDivisionRange() {
    // The saved fields are left untouched, so `restoreSavedRange` undoes this however often it
    // runs.
    codeing = kNoteDivisionCode;
    min = kNoteDivisionMin;
    max = kNoteDivisionMax;
    value = 4;
    step = 1;
}

void RvKnobModel::restoreSavedRange() {
    codeing = savedCodeing;
    min = savedMin;
    max = savedMax;
    value = savedValue;
    step = savedStep;
}
