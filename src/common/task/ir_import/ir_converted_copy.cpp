/*
 * Compares canonical paths, so links and relative forms resolve; a missing file gives an empty
 * path and false.
 */
#include "common/task/ir_import/ir_converted_copy.h"

#include <QDir>
#include <QFileInfo>

bool isTemporaryCopy(const QString& path, const QString& source) {
    const QString copy = QFileInfo(path).canonicalFilePath();
    if (copy.isEmpty() || copy == QFileInfo(source).canonicalFilePath()) return false;
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    // The added slash keeps a sibling folder such as /tmpx from matching /tmp.
    return !temp.isEmpty() && copy.startsWith(temp + u'/');
}
