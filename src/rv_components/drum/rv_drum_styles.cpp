/*
 * Holds the drum rhythm table, built once, and the two lookups between it and the pedal: from a
 * genre and style index pair to a style name, and from a name to the pair packed into one value.
 */
#include "rv_components/drum/rv_drum_styles.h"

const std::array<RvDrumGenre, 8>& drumGenres() {
    // A function-local static, built on the first call and shared by every later one.
    static const std::array<RvDrumGenre, 8> genres{{
        {QStringLiteral("Rock"),
         {"Rock 1",      "Rock 2",         "Rock 3",         "Rock 4",
          "Rock 5",      "Classic Rock 1", "Classic Rock 2", "Classic Rock 3",
          "Hard Rock",   "Garage Rock",    "Prog Rock",      "Surf Rock",
          "Rock5/4",     "Post Rock 1",    "Post Rock 2",    "Post Rock 3",
          "Punk 1",      "Punk 2",         "Punk 3",         "Punk 4",
          "EMO",         "Grunge",         "New Wave",       "Post Punk 1",
          "Post Punk 2", "Hardcore",       "Metal 1",        "Metal 2",
          "Nu-Metal 1",  "Nu-Metal 2"}},
        {QStringLiteral("Blues"),
         {"Blues 1", "Blues 2", "Blues 3", "Blues 4", "Swing", "Shuffle", "Shuffle 3/4",
          "Bluegrass", "Country", "Folk"}},
        {QStringLiteral("Funk"),
         {"Funk 1", "Funk 2", "Funk 3", "Funk 4", "Jazz Funk 1", "Jazz Funk 2", "Jazz Funk 3"}},
        {QStringLiteral("Jazz"),
         {"Jazz 1", "Jazz 2", "Jazz 3", "Jazz 4", "Bossa Nova 1", "Bossa Nova 2", "Fusion"}},
        {QStringLiteral("Pop"),
         {"Pop 1", "Pop 2", "Pop 3", "Hip Hop 1", "Hip Hop 2", "Hip Hop 3", "Hip Hop Rock", "Pub"}},
        {QStringLiteral("Electronic"),
         {"Electro1", "Electro2", "Electronic Pop", "Techno", "Trip-Hop", "Break Beat",
          "Drum&Bass"}},
        {QStringLiteral("World"),
         {"Latin 1", "Latin 2", "Latin 3", "Latin Pop 1", "Latin Pop 2", "Samba",     "Tango",
          "Beguine", "Ska",     "Polka",   "Waltz",       "Reggae 1",    "Reggae 2",  "Mazuke",
          "Musette", "March 1", "March 2", "March 3",     "New Age 1",   "New Age 2", "World"}},
        {QStringLiteral("Metronome"),
         {"1/4", "2/4", "3/4", "4/4", "5/4", "6/4", "7/4", "6/8", "7/8", "9/8"}},
    }};
    return genres;
}

std::optional<QString> getElementAtIndex(int genre, int style) {
    const auto& genres = drumGenres();
    // Both numbers come from the pedal as signed 16-bit values.
    if (genre < 0 || genre >= int(genres.size())) return std::nullopt;
    const QStringList& styles = genres[genre].styles;
    if (style < 0 || style >= styles.size()) return std::nullopt;
    return styles[style];
}

int getIndexForElement(const QString& styleName) {
    const auto& genres = drumGenres();
    for (int g = 0; g < int(genres.size()); ++g) {
        // Genres are searched in order and indexOf gives the first match. "Swing", genre 1 style
        // 4, returns 4 + 65536 = 65540; "Rock 2", genre 0 style 1, returns 1.
        const int s = genres[g].styles.indexOf(styleName);
        if (s >= 0) return s + g * 65536;
    }
    return -1;
}
