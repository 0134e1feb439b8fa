#pragma once

// The run of one settings window: `velmora multi_window <id> <creation text>`. Builds the
// window from the creation text, follows the main window's calls over the channel the main
// window started it with, and ends when that channel closes or the window is closed. Gives the
// exit status: non-zero, with the reason on stderr, when the creation text names no kind or the
// run has no channel to a main window (started by hand).
int runSettingsWindow(int argc, char** argv);
