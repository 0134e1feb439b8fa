#pragma once

#include <QString>

// The text after the last "." of the file name (not of a folder above it); "" when none.
QString fileExtension(const QString& path);

// WAV files are recognised whatever the case of their extension; preset files ("prst") and
// firmware files ("bin") only with the extension in lower case, as the pedal's tools write them.
bool isWavPath(const QString& path);
bool isPresetFilePath(const QString& path);
bool isFirmwarePath(const QString& path);
