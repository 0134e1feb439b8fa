// The text tables against the list of every text the screens show, and the lookup rules.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include "common/l10n/rv_localizations.h"
#include "common/l10n/rv_toolkit_translations.h"
#include "common/l10n/rv_translator.h"
#include "common/l10n/text_overflow_util.h"

namespace {

// Reads the list of screen texts from the source tree; a file that fails to open is reported as a
// failure and gives an empty object, so the size checks after it fail as well.
QJsonObject screenTexts() {
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/ui_services/screen_texts.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A value that is not an array gives an empty set, and repeated strings collapse into one, so the
// sizes checked later count distinct texts.
QSet<QString> textSet(const QJsonValue& v) {
    QSet<QString> s;
    for (const QJsonValue& e : v.toArray()) s.insert(e.toString());
    return s;
}

// Builds the set from the table's keys only; the values are ignored.
QSet<QString> keySet(const RvLocalizations::Table& t) {
    return QSet<QString>(t.keyBegin(), t.keyEnd());
}

// The link keys exist only in the Chinese table, so in English each link resolves to its own key.
const QSet<QString> linkKeys{RvLinks::homePage, RvLinks::productPage, RvLinks::contactPage};
// The editor's own messages, present in both tables.
const QSet<QString> messageKeys{RvMessages::exportWriteFailed,   RvMessages::firmwareUpdateFailed,
                                RvMessages::fileUnreadable,      RvMessages::linkNotOpened,
                                RvMessages::catalogueUnreadable, RvMessages::changeNotSent};

// Sets the language for one test and leaves none behind.
struct Language {
    // Sets the given language for as long as this object lives.
    explicit Language(const QString& name) { RvTranslator::instance().setLocale(name); }
    // An empty locale is the state with no language, in which a text translates to itself.
    ~Language() { RvTranslator::instance().setLocale(QString()); }
};

}  // namespace

// Each table must hold exactly its share of the screen texts: English 189 + 15 = 204 keys plus the
// messages, Chinese 189 + 4 = 193 plus 3 links, 196 in all, plus the messages.
TEST(TextTables, HoldEveryScreenTextInTheRightTables) {
    const QJsonObject texts = screenTexts();
    const QSet<QString> both = textSet(texts["shownInBoth"]);
    const QSet<QString> englishOnly = textSet(texts["englishOnly"]);
    const QSet<QString> chineseOnly = textSet(texts["chineseOnly"]);
    ASSERT_EQ(both.size(), 189);
    ASSERT_EQ(englishOnly.size(), 15);
    ASSERT_EQ(chineseOnly.size(), 4);

    const auto& tables = RvLocalizations::keys();
    ASSERT_EQ(tables.size(), 2);
    const RvLocalizations::Table& en = tables["en_US"];
    const RvLocalizations::Table& zh = tables["zh_CN"];

    EXPECT_EQ(keySet(en), both + englishOnly + messageKeys);
    EXPECT_EQ(keySet(zh), both + chineseOnly + linkKeys + messageKeys);
    // The screen texts plus the editor's own messages, in both.
    EXPECT_EQ(en.size(), 204 + messageKeys.size());
    EXPECT_EQ(zh.size(), 196 + messageKeys.size());

    // Every English value is its own key.
    for (auto it = en.constBegin(); it != en.constEnd(); ++it) EXPECT_EQ(it.value(), it.key());
    // No Chinese value may be empty or only blanks; the key is printed with a failing entry.
    for (auto it = zh.constBegin(); it != zh.constEnd(); ++it)
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
}

// Sixteen Chinese texts from the list must appear in the table word for word.
TEST(TextTables, ChineseTextsThatAreFixed) {
    const QJsonObject given = screenTexts()["chineseGiven"].toObject();
    ASSERT_EQ(given.size(), 16);
    const RvLocalizations::Table& zh = RvLocalizations::keys()["zh_CN"];
    for (auto it = given.constBegin(); it != given.constEnd(); ++it)
        EXPECT_EQ(zh.value(it.key()), it.value().toString()) << it.key().toStdString();
}

// Keys are matched exactly: a trailing space, a leading space and the form of the question mark
// each make a different key, and the recovery steps keep their two line breaks in Chinese.
TEST(TextTables, KeysKeepTheirExactWording) {
    const RvLocalizations::Table& zh = RvLocalizations::keys()["zh_CN"];
    EXPECT_NE(zh.value("Footswitch "), zh.value("Footswitch"));
    // The escaped ending is part of this key; the same sentence ending in a plain ASCII question
    // mark is not a key.
    EXPECT_TRUE(zh.contains(QString::fromUtf8("Cannot update the firmware\xEF\xBC\x9F")));
    EXPECT_FALSE(zh.contains("Cannot update the firmware?"));
    EXPECT_TRUE(zh.contains(" file error, will it continue?"));
    EXPECT_FALSE(zh.contains("file error, will it continue?"));
    const QString recovery = QStringLiteral(
        "1. Turn the power off while keeping USB connection and power jack connected.\n"
        "2. Hold the footswitch \"BANK -\" and \"BANK +\" along with the MENU knob; and turn the "
        "power on.\n"
        "3. Launch software and click \"Update\" button.Browse and choose your firmware "
        "file.Wait till it is finished, restart your device, and DONE!");
    EXPECT_TRUE(zh.contains(recovery));
    // Two newlines for three numbered steps.
    EXPECT_EQ(zh.value(recovery).count('\n'), 2);
}

// Lookup uses the table for the language, any Chinese region uses zh_CN, a key missing from that
// table and any language without a table give the key itself, and no language gives the text
// itself.
TEST(Translation, ResolvesByLanguageWithEnglishFallback) {
    struct Case {
        const char* locale;
        const char* text;
        QString shown;
    };
    const QString notInAnyTable = QStringLiteral("Not a text of the tables");
    const Case cases[] = {
        {"zh_CN", "Save", QString::fromUtf8("保存")},
        {"zh_CN", "Module", "Module"},  // English only: English in Chinese too
        {"zh_CN", "Not a text of the tables", notInAnyTable},
        {"zh_TW", "Save", QString::fromUtf8("保存")},  // any Chinese region uses zh_CN
        {"zh", "_en", "_cn"},
        {"en_US", "Search", "Search"},  // Chinese only: the key in English
        {"en_US", "Version:", "Version:"},
        {"en_US", "_en", "_en"},
        {"en_GB", "Save", "Save"},
        {"fr_FR", "Save", "Save"},  // no French table: the fallback
        {"fr_FR", "Search", "Search"},
        {"", "Save", "Save"},  // no language: the text itself
    };
    for (const Case& c : cases) {
        // A fresh Language for each case sets the locale and clears it again at the end of the
        // iteration.
        Language language(c.locale);
        EXPECT_EQ(rvTr(c.text), c.shown) << c.locale << " " << c.text;
    }
    // The text pieces are looked up one by one and joined, so the Chinese sentence is built from
    // the two pieces around the number, while in English the same join gives "Max. 16characters".
    Language zh("zh_CN");
    EXPECT_EQ(rvTr(QString::fromUtf8("中文")), QString::fromUtf8("中文"));
    EXPECT_EQ(rvTr("Max. ") + "16" + rvTr("characters"),
              QString::fromUtf8("请输入1-16个字符或者数字"));
    // This object outlives zh in the same scope, so English applies from here on, and both reset
    // the locale when the test ends.
    Language en("en_US");
    EXPECT_EQ(rvTr("Max. ") + "16" + rvTr("characters"), "Max. 16characters");
}

// Every text in every group of the untranslated list comes back unchanged in Chinese, and the list
// holds more than 100 of them.
TEST(Translation, UntranslatedTextsStaySo) {
    const QJsonObject untranslated = screenTexts()["untranslated"].toObject();
    Language zh("zh_CN");
    int count = 0;
    // Iterating a JSON object visits its values; each value is one group, held as an array.
    for (const QJsonValue& group : untranslated) {
        for (const QJsonValue& v : group.toArray()) {
            EXPECT_EQ(rvTr(v.toString()), v.toString()) << v.toString().toStdString();
            ++count;
        }
    }
    EXPECT_GT(count, 100);
    // "Mute" is an exception to the untranslated list: it has a Chinese text.
    EXPECT_EQ(rvTr("Mute"), QString::fromUtf8("静音"));  // the special value of a level
}

// In English each link key is the link itself; in Chinese it resolves to a different link, and
// both must be valid https links on the expected host.
TEST(Translation, LinksAddressEachLanguagesSite) {
    for (const QString& key : linkKeys) {
        // Both objects live only for one iteration: English is set, then Chinese, and the locale
        // is cleared when the iteration ends.
        Language en("en_US");
        EXPECT_EQ(rvTr(key), key);
        const QUrl english(rvTr(key));
        Language zh("zh_CN");
        const QUrl chinese(rvTr(key));
        EXPECT_NE(chinese, english);
        for (const QUrl& url : {english, chinese}) {
            EXPECT_TRUE(url.isValid());
            EXPECT_EQ(url.scheme(), "https");
            EXPECT_TRUE(url.host().endsWith("velmora.example")) << url.toString().toStdString();
        }
    }
    // In Chinese the three link keys give three different links.
    Language zh("zh_CN");
    EXPECT_EQ(QSet<QString>(
                  {rvTr(RvLinks::homePage), rvTr(RvLinks::productPage), rvTr(RvLinks::contactPage)})
                  .size(),
              3);
}

// Qt's own texts come in the language of the table in use, from Qt's translations (installed
// by the setup), and each change of language re-translates the widgets once.
TEST(ToolkitTexts, FollowTheTableInUse) {
    // An application object is made here because language-change events and Qt's translators need
    // one; argc and argv live in the same scope as the app that refers to them.
    int argc = 1;
    char name[] = "l10n_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Counts the LanguageChange events the application receives and lets every event through.
    struct Counter : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::LanguageChange) ++changes;
            return false;
        }
    } counter;
    app.installEventFilter(&counter);
    // Events are processed right after the install, so whatever it posts is handled before any
    // count begins.
    rv_toolkit_translations::install();
    QCoreApplication::processEvents();

    const QString chinese = QString::fromUtf8("查找范围：");
    const struct {
        const char* locale;
        QString lookIn;
    } cases[] = {
        {"zh_CN", chinese},
        {"en_US", "Look in:"},
        {"zh_TW", chinese},  // the texts are zh_CN's, and so are Qt's
        {"de_DE", "Look in:"},  // shown in English, not German
        {"zh", chinese},
        {"", "Look in:"},
    };
    // Each locale switch must bring one LanguageChange, and the QFileDialog text comes in Chinese
    // for any Chinese locale and in English for every other locale or none.
    for (const auto& c : cases) {
        counter.changes = 0;
        RvTranslator::instance().setLocale(c.locale);
        QCoreApplication::processEvents();
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), c.lookIn) << c.locale;
        EXPECT_EQ(counter.changes, 1) << c.locale;
    }
}

// A zero-width space follows every character, the last included, so "AB" grows to 4; an empty
// string stays empty, and a character outside the basic plane gets one space, not one per
// surrogate.
TEST(BreakWord, InsertsAZeroWidthSpaceAfterEveryCharacter) {
    const QChar zw(0x200B);
    EXPECT_EQ(TextOverflowUtil::breakWord("AB"), QString("A") + zw + "B" + zw);
    EXPECT_EQ(TextOverflowUtil::breakWord("AB").size(), 4);
    EXPECT_TRUE(TextOverflowUtil::breakWord("").isEmpty());
    // One character outside the basic plane stays one character.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    EXPECT_EQ(TextOverflowUtil::breakWord(clef), clef + zw);
    EXPECT_EQ(TextOverflowUtil::breakWord(QString::fromUtf8("预设")),
              QString::fromUtf8("预") + zw + QString::fromUtf8("设") + zw);
}
