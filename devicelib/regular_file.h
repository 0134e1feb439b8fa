#pragma once

// The files the editor hands over (a firmware image, a WAV file to convert) are opened only
// when they are regular files: a named pipe would block the caller, which is the editor's
// window thread, in the open or the read for good, and a device gives bytes without end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devicelib {

// A descriptor open for reading (blocking reads, close-on-exec), or -1 when `path` names no
// regular file after links or cannot be opened. The open itself never blocks.
int openRegularFile(const std::string& path);

// The whole file, or none when it is no regular file, cannot be read, is empty or holds more
// than `maxBytes` bytes; at most `maxBytes` + 1 bytes are read, whatever size it reports.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path,
                                                         std::size_t maxBytes);

}  // namespace devicelib
