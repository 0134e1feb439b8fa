#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Files the user chose (preset files, WAV files, firmware files) are opened only when they are
// regular files. A named pipe would block the window thread in its open or its read for good,
// and a device such as /dev/zero reports a size of 0 while it gives bytes without end; both,
// and folders and sockets, are refused, also behind a link, and also when a regular file is
// swapped for one of them between the check and the open.

// The file at `path` open for reading, or none when it is no regular file or cannot be opened.
std::unique_ptr<QFile> openUserFile(const QString& path);

// The whole content of the regular file at `path`, or none when it is no regular file, cannot
// be read, or holds more than `maxBytes` bytes. At most `maxBytes` + 1 bytes are read, whatever
// size the file reports.
std::optional<QByteArray> readUserFile(const QString& path, qint64 maxBytes);
