#pragma once

#include <QObject>
#include <QString>

#include "common/l10n/rv_localizations.h"

// The run's translation service. It holds the current language and the fallback "en_US" and
// looks every fixed text up by its English wording in the tables of RvLocalizations.
//
// A change of language emits localeChanged and posts QEvent::LanguageChange to the
// application, so every widget can re-translate what it shows in changeEvent.
class RvTranslator : public QObject {
    Q_OBJECT
public:
    static RvTranslator& instance();

    // Sets the current language by locale name: "zh_CN", "en_US", or a name of a language
    // with no table of its own ("de_DE"), which shows the fallback. An empty name means no
    // language: every text shows itself.
    void setLocale(const QString& localeName);
    QString locale() const { return locale_; }
    // The name of the table the texts are shown from: the current language's ("zh_CN" for a
    // Chinese language of any region), the fallback's for a language with no table, empty
    // without a language.
    QString tableLocale() const;
    static QString fallbackLocale() { return RvLocalizations::englishLocale; }

    // The text to show for `text` in the current language.
    QString translate(const QString& text) const;

signals:
    void localeChanged(const QString& localeName);

private:
    RvTranslator() = default;

    QString locale_;
    QString tableLocale_;
    const RvLocalizations::Table* current_ = nullptr;
};

// Shorthand for RvTranslator::instance().translate(text).
QString rvTr(const QString& text);
