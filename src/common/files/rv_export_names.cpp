#include "common/files/rv_export_names.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char16_t kEscaped[] = u"*\"/:?\\<>|$()";

}  // namespace

QString strPathToUrlPath(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (QStringView(kEscaped).contains(c))
            out += QLatin1Char('%') +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString presetFileLabel(int presetNumber, const QString& presetName) {
    // Plain concatenation: the escaped name holds "%2F" and the like, never an arg() pattern.
    return QString::number(presetNumber / 4 + 1).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('-') + QChar(u'A' + presetNumber % 4) + QLatin1Char(' ') +
           strPathToUrlPath(presetName);
}

std::optional<QString> getSaveFileWithSavePath(const QString& folder, const QString& label) {
    // The label comes from a preset name: it must stay one plain file name inside the folder.
    if (label.isEmpty() || label == QLatin1String(".") || label == QLatin1String("..") ||
        label.contains(QLatin1Char('/')) || label.contains(QLatin1Char('\\')) ||
        label.contains(QChar(0)))
        return std::nullopt;
    const QString base = folder + QLatin1Char('/') + label;
    QString path = base + QLatin1String(".prst");
    for (int counter = 1; QFileInfo::exists(path); ++counter)
        path = base + QLatin1Char(' ') + QString::number(counter) + QLatin1String(".prst");
    if (QFileInfo(path).absoluteDir() != QDir(folder)) return std::nullopt;
    return path;
}
