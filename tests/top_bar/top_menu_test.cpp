// The top menu of the connected main window: each entry opens its settings window (a real
// window process of the editor, one per kind) or its link, and the language reaches the main
// window, every open settings window and the next start.

#include "common/l10n/rv_translator.h"
#include "multi_window/rv_link_launcher.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/main_window/app_bar/rv_menu_button.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_widget.h"
#include "platform/multi_window/multi_window_host.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "support/test_windows/test_windows_program.h"
#include "top_bar/connected_app.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace top_bar_test;
using Json = nlohmann::ordered_json;

namespace {

// Every helper and test below reads and drives the settings windows through this one manager
// instance.
RvMultiWindowManager& registry() {
    return RvMultiWindowManager::instance();
}

// Gives the id of the window of `key` only while that id is still among the open sub-windows; an
// info entry left behind by a closed window is passed over, so a closed kind gives nullopt.
std::optional<int> openWindowOf(WindowKey key) {
    for (const WindowInfo& info : registry().windowInfoMap())
        if (info.key == key && registry().getAllSubWindowsIds().contains(info.windowId))
            return info.windowId;
    return std::nullopt;
}

// Returns the first visible file dialog among the top-level widgets, or null when none shows;
// importDialogTexts uses it both to wait for the dialog to appear and to wait for it to go.
QFileDialog* openFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Looks the English text up in the Chinese table, so expectations follow the table rather than
// wording written into the test.
QString chinese(const char* english) {
    return RvLocalizations::keys()[RvLocalizations::chineseLocale].value(
        QString::fromUtf8(english));
}

}  // namespace

// Drives the real top menu of the connected main window, with the sub-windows started from the
// test windows program and links recorded instead of opened.
class TopMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectedApp> app_;
    // Each answer pairs the id of the window that sent it with its JSON text; the handler set in
    // initTestCase appends them, and windowState reads only those that came after its own request.
    QList<std::pair<int, QString>> answers_;  // test.state answers of the windows
    // Every URL handed to the recording launcher, in the order the entries were chosen.
    QList<QUrl> launched_;

    RvMenuButton* menuButton() const { return app_->find<RvMenuButton>(); }
    // Tests pass English text; rvTr turns it into the current language's wording, so the same call
    // works after a switch. Returns null, triggering nothing, when the menu has no such entry.
    QAction* choose(const char* text) {
        QAction* action = menuEntry(menuButton()->menu(), rvTr(QString::fromUtf8(text)));
        if (action) action->trigger();
        return action;
    }
    // Counting the answers before the request lets the wait skip older answers, even ones from the
    // same window. If no answer comes before waitUntil gives up, the returned Json stays null.
    Json windowState(int id) {
        const qsizetype before = answers_.size();
        registry().host().invoke(id, QStringLiteral("test.state"), std::nullopt);
        Json state;
        waitUntil([&] {
            for (qsizetype i = before; i < answers_.size(); ++i)
                if (answers_[i].first == id) {
                    // The first matching answer after `before` wins; later ones are left for the
                    // next request.
                    state = Json::parse(answers_[i].second.toStdString());
                    return true;
                }
            return false;
        });
        return state;
    }

    // Opens the preset import's file dialog with its button, as the user does, and gives what
    // the dialog shows: its title, its "Look in:" and file name labels and its buttons; then
    // cancels it.
    QStringList importDialogTexts() {
        // The import button is reached in manage mode, so the manage button is clicked only when
        // the list is not in it yet.
        auto* list = app_->find<RvPresetListWidget>();
        if (!list->source()->manageMode())
            QTest::mouseClick(list->manageButton(), Qt::LeftButton);
        // The import goes to the ticked presets.
        list->source()->selectedIndexes.set({0});
        QTest::mouseClick(list->findChild<QAbstractButton*>("toolbarImport"), Qt::LeftButton);
        // With no dialog, a one-line note is returned instead, so the caller's comparison fails
        // showing that note.
        if (!waitUntil([] { return openFileDialog() != nullptr; })) return {"no file dialog"};
        QFileDialog* dialog = openFileDialog();
        QStringList texts{dialog->windowTitle()};
        // The two labels are found by their object names inside the dialog.
        for (const char* name : {"lookInLabel", "fileNameLabel"})
            texts << dialog->findChild<QLabel*>(name)->text();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        // Rejecting cancels the import; waiting until the dialog is gone keeps a later call from
        // picking up this one.
        dialog->reject();
        waitUntil([] { return openFileDialog() == nullptr; });
        // Clears the tick set above, then the manage button is clicked once more to leave manage
        // mode.
        list->source()->selectedIndexes.set({});
        QTest::mouseClick(list->manageButton(), Qt::LeftButton);
        return texts;
    }

private slots:
    void initTestCase() {
        app_ = std::make_unique<ConnectedApp>();
        QVERIFY(app_->start());
        // Each settings window started from here is a process of the test windows program, which
        // answers test.state.
        registry().host().setProgram(testWindowsProgram());
        // Every call coming back from a window passes through here: test.state answers go to
        // answers_, and everything else goes on to the manager's own handling.
        registry().host().setHandler(
            [this](const QString& method, const std::optional<QString>& argument, int from) {
                if (method == QLatin1String("test.state"))
                    answers_.append({from, argument.value_or(QString())});
                else
                    registry()._handleMethodCallback(method, argument, from);
            });
        // Both functions accept; the second records each URL in launched_ and reports success.
        RvLinkLauncher::setLauncher({[](const QUrl&) { return true; },
                                     [this](const QUrl& url) {
                                         launched_ << url;
                                         return true;
                                     }});
    }
    void cleanup() {
        // Runs after each test function: it closes every settings window and waits until none is
        // listed, so the next test starts with none open.
        registry().closeAllSubWindow();
        QVERIFY(waitUntil([] { return registry().getAllSubWindowsIds().isEmpty(); }));
    }

    void theButtonOpensAndClosesTheMenu() {
        QToolButton* button = menuButton()->button();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(menuButton()->menu()->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!menuButton()->menu()->isVisible());
    }

    void eachSettingsEntryOpensOneWindowOfItsKind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("global settings") << "Global Settings" << int(WindowKey::globalSettings);
        QTest::newRow("global eq") << "Global EQ" << int(WindowKey::globalEQ);
        QTest::newRow("firmware") << "Firmware Update" << int(WindowKey::globalFW);
        QTest::newRow("about") << "About" << int(WindowKey::globalAbout);
    }
    // One window of the entry's kind must open and report that kind; choosing the entry again must
    // leave exactly that one id open, checked after 300 ms.
    void eachSettingsEntryOpensOneWindowOfItsKind() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const auto key = WindowKey(kind);
        QVERIFY(choose(qPrintable(text)));
        QVERIFY(waitUntil([&] { return openWindowOf(key).has_value(); }, 15000));
        const int id = *openWindowOf(key);
        QCOMPARE(QString::fromStdString(windowState(id)["kind"].get<std::string>()),
                 windowKeyText(key));
        // Chosen again: the same window, still one process.
        QVERIFY(choose(qPrintable(text)));
        QTest::qWait(300);
        QCOMPARE(registry().getAllSubWindowsIds(), QList<int>{id});
    }

    void helpEntriesOpenTheLinksOfTheLanguage() {
        launched_.clear();
        QVERIFY(choose("Read Manual"));
        QVERIFY(choose("Feedback"));
        // In English, the manual and contact links are launched in the order chosen.
        QCOMPARE(launched_, (QList<QUrl>{QUrl(RvLinks::productPage), QUrl(RvLinks::contactPage)}));
        // The locale is set directly here, not through the menu; waiting for the translated entry
        // makes sure the menu was rebuilt before it is chosen.
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        QTRY_VERIFY(menuEntry(menuButton()->menu(), chinese("Read Manual")));
        launched_.clear();
        QVERIFY(choose("Read Manual"));
        // In Chinese, the manual entry launches its own address for that language.
        QCOMPARE(launched_, QList<QUrl>{QUrl(QStringLiteral("https://cn.velmora.example/manual"))});
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        QTRY_VERIFY(menuEntry(menuButton()->menu(), QStringLiteral("Read Manual")));
    }

    // A launcher that reports failure makes the choice log a warning, which ignoreMessage expects,
    // and the test goes on; the recording launcher is put back for the later tests.
    void aBrowserThatFailsIsToldAndNothingBreaks() {
        RvLinkLauncher::setLauncher(
            {[](const QUrl&) { return true; }, [](const QUrl&) { return false; }});
        QTest::ignoreMessage(QtWarningMsg, "Could not launch https://www.velmora.example/contact");
        QVERIFY(choose("Feedback"));
        RvLinkLauncher::setLauncher({[](const QUrl&) { return true; },
                                     [this](const QUrl& url) {
                                         launched_ << url;
                                         return true;
                                     }});
    }

    // Two settings windows are opened first so the switch must reach windows that are already
    // open, not only new ones.
    void theLanguageReachesEveryWindowAndTheNextStart() {
        QVERIFY(choose("About"));
        QVERIFY(waitUntil([] { return openWindowOf(WindowKey::globalAbout).has_value(); }, 15000));
        const int about = *openWindowOf(WindowKey::globalAbout);
        QVERIFY(choose("Global EQ"));
        QVERIFY(waitUntil([] { return openWindowOf(WindowKey::globalEQ).has_value(); }, 15000));
        const int eq = *openWindowOf(WindowKey::globalEQ);

        QVERIFY(choose("中文"));
        QCOMPARE(RvTranslator::instance().locale(), RvLocalizations::chineseLocale);
        // The main window: the strip and the menu are translated.
        auto* drum = app_->find<RvDrumWidget>();
        // The translation arrives after the switch, so the text is polled.
        QTRY_COMPARE(drum->syncButton()->text(), chinese("Sync"));
        QTRY_VERIFY(menuEntry(menuButton()->menu(), chinese("Global Settings")));
        // Every open settings window shows its title in Chinese, on its top bar and its title
        // bar.
        for (auto [id, title] : {std::pair{about, "About"}, std::pair{eq, "Global EQ"}})
            QVERIFY2(waitUntil([&, id = id, title = title] {
                         // Each poll sends a fresh test.state request, so a late retranslation is
                         // still seen.
                         const Json state = windowState(id);
                         return QString::fromStdString(state["title"].get<std::string>()) ==
                                    chinese(title) &&
                                QString::fromStdString(state["windowTitle"].get<std::string>()) ==
                                    chinese(title);
                     }),
                     title);
        // The toolkit's own texts of the file dialog are Chinese too.
        QCOMPARE(importDialogTexts(),
                 (QStringList{chinese("Import Preset"), QString::fromUtf8("查找范围："),
                              QString::fromUtf8("文件名称(&N)："), QString::fromUtf8("打开(&O)"),
                              QString::fromUtf8("取消")}));
        // Stored for the next start, which opens in Chinese.
        {
            // Reads the stored language back: "zh" must map to the Chinese locale even though
            // en_US is given as the fallback.
            QSettings settings;
            const auto stored = app_settings::readStartupSettings(settings);
            QCOMPARE(stored.softwareLanguage.value_or(QString()), QStringLiteral("zh"));
            QCOMPARE(app_settings::localeFor(stored.softwareLanguage, QStringLiteral("en_US")),
                     RvLocalizations::chineseLocale);
        }

        // Switching back must undo every part: the strip, an open window, the file dialog and the
        // stored language.
        QVERIFY(choose("English"));
        QTRY_COMPARE(drum->syncButton()->text(), QStringLiteral("Sync"));
        QVERIFY(waitUntil([&] {
            const Json state = windowState(about);
            return state["title"] == "About" && state["windowTitle"] == "About";
        }));
        QCOMPARE(importDialogTexts(), (QStringList{"Import Preset", "Look in:", "File &name:",
                                                   "&Open", "Cancel"}));
        QSettings settings;
        QCOMPARE(app_settings::readStartupSettings(settings).softwareLanguage.value_or(QString()),
                 QStringLiteral("en"));
    }

    // Clears the launcher and tears down the connected app before the application exits.
    void cleanupTestCase() {
        RvLinkLauncher::setLauncher({});
        app_.reset();
    }
};

// Creates the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TopMenuTest)
#include "top_menu_test.moc"
