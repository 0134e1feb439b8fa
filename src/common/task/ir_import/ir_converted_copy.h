#pragma once

#include <QString>

// True when `path`, a file the device library returned as its converted copy of `source`, may
// be deleted after reading: it is a file inside the temporary folder and not the user's own
// file (the library may hand back the source itself when there is nothing to convert).
bool isTemporaryCopy(const QString& path, const QString& source);
