#pragma once

#include "platform/multi_window/multi_window_client.h"

#include <QString>

#include <functional>

class RvGlobalSettingWindow;

// Queries that let the tests look into a settings window's run through its channel. Only the
// tests' own program of the windows (build/velmora-test-windows) answers them; the editor that
// users run has none. In that program the controls do not animate. Each answer goes back to
// the main window as a call of the same name.
//   "test.state"       the kind, the shown title and visibility, the calls received so far, the
//                      handle of the current device, the equaliser and global records, the
//                      creation text, the process's resident memory and the sockets it holds
//                      to the main window, the title on its title bar ("windowTitle") and
//                      the toasts shown so far ("toasts", "ToastMessageType.<kind>|text")
//   "test.setEQValue"  "number,value": the equaliser page's edit of one value, sent to the pedal
//   "test.notifyMain"  JSON [method, argument or null]: a page's call to the main window
//   "test.close"       closes the window as the user would
//   "test.widgets"     the texts the window's named widgets show (settings_window_test_input.h)
//   "test.dialogs"     the texts of the dialogs open over the window
//   "test.click"       {"path", optional "x" or "value"}: a mouse click on a named widget
//   "test.chooseItem"  {"text"}: a click on an entry of the open drop-down list
//   "test.clickButton" {"text"}: a click on the shown button with that text
//   "test.fileDialog"  {"path"} chooses that file in the open file dialog, {} cancels it
//                      (the four answer "ok" or what they could not do)
//   "test.drag"        {"path", "dx", "dy", "ms"}: a drag of the named widget by (dx, dy) pixels
//                      over ms, answered "ok" once released
// A page adds queries of its own with `addPageQuery`.
namespace settings_window_test_queries {

// A page's own queries: given every "test." call that the list above does not hold, true when
// it took the call (it then answers through the channel itself).
using PageQuery = std::function<bool(RvGlobalSettingWindow& window, MultiWindowClient& channel,
                                     const QString& method, const QString& argument)>;
void addPageQuery(PageQuery query);

// The run's call handler with the queries in front of it; every call is recorded first.
MultiWindowClient::CallHandler wrap(MultiWindowClient::CallHandler handler,
                                    RvGlobalSettingWindow& window, MultiWindowClient& client,
                                    const QString& creationText);

}  // namespace settings_window_test_queries
