#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// A firmware file for this pedal carries its model name "ZAV-700" at bytes 16 to 22.
bool isDeviceFirmware(QByteArrayView bytes);

// What a chosen firmware file is: one for this pedal, one not named "*.bin" (lower case), one
// that cannot be read (also a named pipe, a device or a folder, which are never opened), or a
// readable file that is no firmware of this pedal.
enum class FirmwareFileCheck { Ok, WrongName, Unreadable, NotFirmware };
FirmwareFileCheck checkFirmwareFile(const QString& path);

// A file named "*.bin" (lower case) whose bytes pass `isDeviceFirmware`; false when it cannot
// be read.
inline bool isFirmwareFile(const QString& path) {
    return checkFirmwareFile(path) == FirmwareFileCheck::Ok;
}

// Asks for one ".bin" file and answers with its path when it is a firmware file, with none
// when the choice is cancelled or the file is refused. It shows no message: callers do.
void selectFirmware(std::function<void(std::optional<QString>)> done);
