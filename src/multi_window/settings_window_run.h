#pragma once

#include "platform/multi_window/multi_window_client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RvGlobalSettingWindow;

// The run's window from its start arguments ("multi_window", id, creation text): in the run's
// theme and first language, with its page built, not yet shown. Null, with the reason in
// `error`, when the creation text names no settings window.
std::unique_ptr<RvGlobalSettingWindow> openSettingsWindow(const QStringList& arguments,
                                                          QString* error);

// The run of one settings window: `velmora multi_window <id> <creation text>`. Builds the
// window from the creation text, follows the main window's calls over the channel the main
// window started it with, and ends when that channel closes or the window is closed. Gives the
// exit status: non-zero, with the reason on stderr, when the creation text names no kind or the
// run has no channel to a main window (started by hand).
int runSettingsWindow(int argc, char** argv);

// A program built on this run can put handling of its own in front of every settings window's
// calls, such as further calls or a record of those received: given the window's handler, the
// window, its channel to the main window and its creation text, it gives the handler that the
// run installs. Set before the run; by default the window's own handler is installed as it is.
using SettingsWindowCallWrapper = std::function<MultiWindowClient::CallHandler(
    MultiWindowClient::CallHandler handler, RvGlobalSettingWindow& window,
    MultiWindowClient& channel, const QString& creationText)>;
void setSettingsWindowCallWrapper(SettingsWindowCallWrapper wrapper);
