/*
 * Builds the two locale tables once from the shared row list.
 */
#include "common/l10n/rv_localizations.h"

#include "common/l10n/rv_localization_rows.h"

const QHash<QString, RvLocalizations::Table>& RvLocalizations::keys() {
    static const QHash<QString, Table> tables = [] {
        Table english;
        Table chinese;
        for (const RvLocalizationRow& row : rvLocalizationRows()) {
            const QString key = QString::fromUtf16(row.key);
            // A row that only one table holds is left out of the other, so a lookup in the other
            // table misses and the translator falls back to English or the text itself.
            if (row.in != RvLocalizationRow::In::chineseOnly) english.insert(key, key);
            if (row.in != RvLocalizationRow::In::englishOnly)
                chinese.insert(key, QString::fromUtf16(row.chinese));
        }
        return QHash<QString, Table>{{englishLocale, english}, {chineseLocale, chinese}};
    }();
    return tables;
}
