/*
 * Looks up footswitch functions in kFSMapFunc in both directions by a linear scan, and holds the
 * fixed list of preset styles.
 */
#include "common/style/rv_functions.h"

QString getFsFuncNameWithValue(int number) {
    for (const auto& [name, value] : kFSMapFunc)
        if (value == number) return QString::fromLatin1(name);
    return QStringLiteral("error");
}

int getFsValueWithName(const QString& name) {
    for (const auto& [entry, value] : kFSMapFunc)
        if (name == QLatin1String(entry)) return value;
    return -2;
}

// The list is built once, on the first call, and every caller gets a reference to that same list.
const QStringList& styleNameList() {
    static const QStringList styles{"Rock", "Metal",  "Pop",  "Blues", "Country",
                                    "Jazz", "Fusion", "Folk", "Funk",  "Acoustic"};
    return styles;
}
