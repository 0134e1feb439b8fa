#pragma once

#include <QString>

#include <optional>

// Strict readers of the number texts that users type and that the catalogue file holds.
// Blanks around the number are ignored; anything else that is not part of the number makes
// the text unreadable. Infinities, NaN and hexadecimal forms are not numbers here.

// A decimal number: an optional sign, digits with an optional fraction ("5", "-0.25", ".5",
// "5.") and an optional exponent ("1e3"). Gives none for any other text or when the value
// does not fit a double.
std::optional<double> parseDecimalText(const QString& text);

// A whole number: an optional sign and digits only. Gives none for any other text or when the
// value does not fit 64 bits.
std::optional<qint64> parseIntegerText(const QString& text);
