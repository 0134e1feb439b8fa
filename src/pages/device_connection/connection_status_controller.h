#pragma once

#include "common/event_bus/connection_events.h"
#include "platform/observable.h"

// The connection state that the main window shows; kept in the dependency registry while the
// connection page lives, and set only by that page.
class ConnectionStatusController {
public:
    Observable<ConnectionStatus> status{ConnectionStatus::notConnected};
};
