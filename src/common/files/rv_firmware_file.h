#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// A firmware file for this pedal carries its model name "ZAV-700" at bytes 16 to 22.
bool isDeviceFirmware(QByteArrayView bytes);

// A file named "*.bin" (lower case) whose bytes pass `isDeviceFirmware`; false when it cannot
// be read.
bool isFirmwareFile(const QString& path);

// Asks for one ".bin" file and answers with its path when it is a firmware file, with none
// when the choice is cancelled or the file is refused. It shows no message: callers do.
void selectFirmware(std::function<void(std::optional<QString>)> done);
