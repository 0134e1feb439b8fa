#pragma once

#include "platform/multi_window/multi_window_client.h"

class QWidget;

// Carries out the main window's frame, centre, show and close requests on a window process's
// top window. Call before installing the client's call handler, so that requests that arrived
// during start-up reach the window too.
namespace multi_window_top_window {

void attach(MultiWindowClient& client, QWidget* window);

}  // namespace multi_window_top_window
