/*
 * Resolves a locale name to one of the RvLocalizations tables and serves lookups from it: first
 * the chosen table, then the English table, then the text unchanged. setLocale resolves once per
 * change, emits localeChanged and posts LanguageChange; translate only reads what it stored.
 */
#include "common/l10n/rv_translator.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QString languageOf(const QString& localeName) {
    // Language part of a name: "zh-Hant_TW" is cut at '_' to "zh-Hant", then at '-' to "zh".
    return localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
}

// The name of the table named after the locale, else of a table of the same language under
// another country (a Chinese language of any region uses "zh_CN"), else empty.
QString tableNameFor(const QString& localeName) {
    const auto& tables = RvLocalizations::keys();
    QString name = localeName;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (tables.contains(name)) return name;
    const QString language = languageOf(name);
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        // The first table of the same language in hash order, so "zh_TW" gives "zh_CN".
        if (languageOf(it.key()) == language) return it.key();
    }
    return {};
}

}  // namespace

RvTranslator& RvTranslator::instance() {
    static RvTranslator translator;
    return translator;
}

void RvTranslator::setLocale(const QString& localeName) {
    // Setting the same name again sends no signal and posts no event.
    if (localeName == locale_) return;
    locale_ = localeName;
    const QString table = locale_.isEmpty() ? QString() : tableNameFor(locale_);
    current_ = table.isEmpty() ? nullptr : &RvLocalizations::keys().constFind(table).value();
    // A locale without a table, such as "de_DE", reports en_US as its table while current_ stays
    // null, so translate goes straight to the fallback.
    tableLocale_ = table.isEmpty() && !locale_.isEmpty() ? fallbackLocale() : table;
    emit localeChanged(locale_);
    if (auto* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new QEvent(QEvent::LanguageChange));
}

QString RvTranslator::tableLocale() const {
    return tableLocale_;
}

QString RvTranslator::translate(const QString& text) const {
    if (locale_.isEmpty()) return text;
    if (current_) {
        if (auto it = current_->constFind(text); it != current_->constEnd()) return it.value();
    }
    const auto& tables = RvLocalizations::keys();
    const RvLocalizations::Table& fallback = tables[fallbackLocale()];
    if (auto it = fallback.constFind(text); it != fallback.constEnd()) return it.value();
    return text;
}

QString rvTr(const QString& text) {
    return RvTranslator::instance().translate(text);
}
