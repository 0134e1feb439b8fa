#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The drum machine's rhythms: eight genres in the pedal's numbering, each with its styles in
// the pedal's numbering. The 100 style names are all different, so a name alone finds its
// rhythm. Shown untranslated.
struct RvDrumGenre {
    QString name;
    QStringList styles;
};

const std::array<RvDrumGenre, 8>& drumGenres();

// The style name of genre `genre`, style `style`; none when either is outside the tables.
std::optional<QString> getElementAtIndex(int genre, int style);

// The value the pedal takes for a style: style + genre x 65536 (two little-endian 16-bit
// halves, style first); -1 when no genre has a style of that name.
int getIndexForElement(const QString& styleName);
