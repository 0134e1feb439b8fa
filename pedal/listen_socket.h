#pragma once

#include <string>

namespace pedal {

// Binds the pedal's socket, owner-only (0600). When `createFolder` is set, a missing last folder
// of the path is made with 0700. A stale socket left by a pedal that died is replaced; a live one
// or any other file is left alone. Returns the listening descriptor (non-blocking,
// close-on-exec) or -1 with a one-line `error`.
int openListenSocket(const std::string& path, bool createFolder, std::string& error);

}  // namespace pedal
