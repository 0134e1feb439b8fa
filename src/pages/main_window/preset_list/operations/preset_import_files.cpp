#include "pages/main_window/preset_list/operations/preset_import_files.h"

#include "common/files/rv_file_extension.h"
#include "common/files/rv_preset_file.h"
#include "common/task/batch/rv_batch_kinds.h"

#include <QFileInfo>

#include <algorithm>

namespace preset_import_files {

int checkFilePath(const QString& path) {
    // The reader decodes strictly (Base64, UTF-8, JSON of whole numbers 0..255) and parses with
    // the file's own dimensions, so a foreign file cannot disturb the current preset's.
    const auto preset = RvPresetFile::readPresetFile(path);
    if (!preset) return -1;
    const auto& algorithms = preset->slot.effectSlotAlgro;
    const std::size_t count =
        std::min(algorithms.size(), static_cast<std::size_t>(std::max(preset->dims().slotCount, 0)));
    for (std::size_t s = 0; s < count; ++s)
        if (isUserIrAlgorithm(algorithms[s])) return -2;
    return 0;
}

std::optional<QStringList> acceptChosenFiles(const QStringList& paths, QString* refused) {
    for (const QString& path : paths) {
        // Byte-form files ("TSRP") are refused here too: the pedal takes only the text form.
        if (!isPresetFilePath(path) || !RvPresetFile::checkData(path)) {
            if (refused) *refused = path;
            return std::nullopt;
        }
    }
    QStringList accepted;
    for (const QString& path : paths)
        if (!QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) accepted << path;
    return accepted;
}

Classified classify(const QStringList& paths) {
    Classified out;
    // Byte-form files never get here: `acceptChosenFiles` refuses them.
    for (const QString& path : paths) {
        const int result = checkFilePath(path);
        if (result == 0) {
            out.good << path;
        } else if (result == -2) {
            out.userIr << path;
        } else {
            // It passed the checks a moment ago: it was changed or removed since.
            out.failed = path;
            break;
        }
    }
    return out;
}

QStringList sortedTogether(const Classified& classified) {
    QStringList all = classified.good + classified.userIr;
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace preset_import_files
