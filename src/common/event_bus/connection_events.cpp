/*
 * Maps each connection state to "ConnectionStatus." and its enumerator name; a value outside the
 * four enumerators falls past the switch and gives an empty string.
 */
#include "common/event_bus/connection_events.h"

QString connectionStatusText(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::notConnected: return QStringLiteral("ConnectionStatus.notConnected");
        case ConnectionStatus::connecting: return QStringLiteral("ConnectionStatus.connecting");
        case ConnectionStatus::connected: return QStringLiteral("ConnectionStatus.connected");
        case ConnectionStatus::connected_Firmware:
            return QStringLiteral("ConnectionStatus.connected_Firmware");
    }
    return {};
}
