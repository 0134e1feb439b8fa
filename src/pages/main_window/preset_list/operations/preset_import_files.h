#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The checks and the sorting of the preset files a user chose to import, before any target is
// chosen. Pure file work: no dialog, nothing sent.
namespace preset_import_files {

// Maximum number of files one import takes: one per preset slot.
inline constexpr int kMaxFiles = 240;

// Classification of one text-form preset file: 0 good, -2 its preset uses one of the 20
// user-IR models, -1 not a preset file (unreadable, not strict Base64 of a JSON list of bytes,
// not decompressible, or not a preset).
int checkFilePath(const QString& path);

// The files as chosen, or none when one of them is refused: its extension is not exactly
// "prst" (case counts) or its content is not a preset for this pedal. The refused file is
// named in `refused`. Files whose name begins with "." are left out silently.
std::optional<QStringList> acceptChosenFiles(const QStringList& paths, QString* refused = nullptr);

// The accepted files split into those whose presets can be imported whole (`good`) and those
// that use a user IR, which does not travel with the preset (`userIr`), each in the order
// given. `failed` names the first file that could not be read again; the split stops there.
struct Classified {
    QStringList good;
    QStringList userIr;
    QString failed;
};
Classified classify(const QStringList& paths);

// G and U together, sorted by path text (code-unit order), for an import that takes both.
QStringList sortedTogether(const Classified& classified);

}  // namespace preset_import_files
