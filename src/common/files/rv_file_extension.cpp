/*
 * Takes a file's extension from its last path component and tests it against the WAV, preset and
 * firmware suffixes.
 */
#include "common/files/rv_file_extension.h"

QString fileExtension(const QString& path) {
    // Without a slash, lastIndexOf gives -1, so the name starts at 0; "a.b/readme" yields "readme"
    // and no extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool isWavPath(const QString& path) {
    return fileExtension(path).compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
}

bool isPresetFilePath(const QString& path) {
    return fileExtension(path) == QLatin1String("prst");
}

bool isFirmwarePath(const QString& path) {
    return fileExtension(path) == QLatin1String("bin");
}
