/*
 * Turns a device pointer into lower-case hexadecimal text and back, so the handle can be passed as
 * a string.
 */
#include "multi_window/device_handle_text.h"

#include <cstdint>

QString deviceHandleText(void* handle) {
    return QString::number(static_cast<quint64>(reinterpret_cast<std::uintptr_t>(handle)), 16);
}

std::optional<void*> parseDeviceHandleText(const QString& text) {
    // At most 2 × sizeof(void*) digits, 16 on 64-bit, so the value cannot overflow.
    if (text.isEmpty() || text.size() > static_cast<qsizetype>(2 * sizeof(void*)))
        return std::nullopt;
    std::uintptr_t value = 0;
    for (QChar c : text) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
    // "0" or "000" parses to zero, which is refused, so no null pointer comes back.
    if (value == 0) return std::nullopt;
    return reinterpret_cast<void*>(value);
}
