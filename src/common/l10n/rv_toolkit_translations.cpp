#include "common/l10n/rv_toolkit_translations.h"

#include "common/l10n/rv_translator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace rv_toolkit_translations {

namespace {

// Stays installed for the whole run and answers from the translations of the current
// language. Swapping what it answers from posts nothing of its own, so a change of language
// re-translates the widgets once, on the event that RvTranslator posts, and not again for
// every translator removed and installed.
class ToolkitTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        return loaded_ ? loaded_->translate(context, sourceText, disambiguation, n) : QString();
    }
    bool isEmpty() const override { return !loaded_ || loaded_->isEmpty(); }

    void follow(const QString& tableLocale) {
        loaded_.reset();
        if (tableLocale.isEmpty() ||
            QLocale(tableLocale).language() == QLocale(RvTranslator::fallbackLocale()).language())
            return;
        auto qt = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!qt->load(QLocale(tableLocale), QStringLiteral("qtbase"), QStringLiteral("_"),
                      folder)) {
            qDebug().noquote() << "no Qt translations for" << tableLocale << "in" << folder
                               << "(package qt6-translations-l10n): the toolkit's own texts stay"
                                  " English";
            return;
        }
        loaded_ = std::move(qt);
    }

private:
    std::unique_ptr<QTranslator> loaded_;
};

ToolkitTranslator* installed = nullptr;

}  // namespace

void install() {
    auto* app = QCoreApplication::instance();
    if (installed || !app) return;
    installed = new ToolkitTranslator(app);
    RvTranslator& translator = RvTranslator::instance();
    installed->follow(translator.tableLocale());
    QObject::connect(&translator, &RvTranslator::localeChanged, installed,
                     [] { installed->follow(RvTranslator::instance().tableLocale()); });
    QObject::connect(installed, &QObject::destroyed, [] { installed = nullptr; });
    QCoreApplication::installTranslator(installed);
}

}  // namespace rv_toolkit_translations
