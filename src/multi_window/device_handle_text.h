#pragma once

#include <QString>

#include <optional>

// The device handle as the main window sends it to its settings windows: lower-case
// hexadecimal without leading zeros.
QString deviceHandleText(void* handle);

// The handle in such a text; none for an empty text, zero, a sign, a "0x" prefix, anything
// but hexadecimal digits or more than 16 of them.
std::optional<void*> parseDeviceHandleText(const QString& text);
