// A dialog open in a settings window while the language is switched from the main window's top
// menu: the connected main window against the virtual pedal opens each settings window as the
// user does (the top menu, the preset bar's button), the window shows its dialog, and the
// dialog's title, message and buttons follow each switch as the window beneath does.

#include "common/l10n/rv_translator.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/main_window/app_bar/rv_menu_button.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "support/settings_window_driver.h"
#include "top_bar/connected_app.h"

#include <QPushButton>
#include <QtTest>

using settings_window_test::registry;
using top_bar_test::ConnectedApp;
using top_bar_test::menuEntry;
using top_bar_test::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

int openWindowOf(WindowKey key) {
    for (const WindowInfo& info : registry().windowInfoMap())
        if (info.key == key && registry().getAllSubWindowsIds().contains(info.windowId))
            return info.windowId;
    return -1;
}

// The texts as the table of `locale` has them.
QStringList inLanguage(const QString& locale, const QStringList& english) {
    QStringList shown;
    for (const QString& text : english)
        shown << RvLocalizations::keys()[locale].value(text, QStringLiteral("<not in the table>"));
    return shown;
}

}  // namespace

class SettingsDialogLanguageTest : public QObject {
    Q_OBJECT

    ConnectedApp app_;
    settings_window_test::SettingsWindowDriver driver_;

    // Chooses the top menu's entry shown for `english` in the current language, once the menu
    // shows it (the menu is made anew after a switch).
    bool choose(const QString& english) {
        QAction* action = nullptr;
        waitUntil([&] {
            return (action = menuEntry(app_.find<RvMenuButton>()->menu(), rvTr(english))) !=
                   nullptr;
        });
        if (action) action->trigger();
        return action;
    }
    // Opens the window of `key` as the user does and waits until it holds the device.
    int openWindow(WindowKey key) {
        if (key == WindowKey::patchSettings)
            QTest::mouseClick(app_.find<RvPresetSettingWidget>()->presetSettingsButton(),
                              Qt::LeftButton);
        else if (!choose(QStringLiteral("Firmware Update")))
            return -1;
        int id = -1;
        if (!waitUntil([&] { return (id = openWindowOf(key)) > 0; }, 15000)) return -1;
        return driver_.waitForCall(id, "sendDeviceObject") ? id : -1;
    }
    // Has the window show its dialog as the user makes it show it; "ok" when done.
    QString openDialog(int id, WindowKey key) {
        if (key == WindowKey::globalFW) {
            // The file chooser cancelled.
            const QString browsed = driver_.click(id, "fwBrowseButton");
            return browsed == QLatin1String("ok") ? driver_.answerFileDialog(id, std::nullopt)
                                                  : browsed;
        }
        const auto act = [&](const Json& action) {
            return driver_.ask(id, "test.preset.do", QString::fromStdString(action.dump()))
                .value_or("no answer");
        };
        const QString tab = act({{"tab", 5}});  // Footswitch
        return tab == QLatin1String("ok") ? act({{"click", "FootswitchContent/resetButton"}}) : tab;
    }
    // The texts of the one dialog open over the window; a note when there is not one.
    QStringList shownDialog(int id) {
        const QList<QStringList> open = driver_.dialogs(id);
        return open.size() == 1 ? open[0]
                                : QStringList{QString::number(open.size()) + " dialogs open"};
    }

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        driver_.install();
    }
    void cleanup() {
        if (RvTranslator::instance().locale() != RvLocalizations::englishLocale)
            QVERIFY(choose(QStringLiteral("English")));
        driver_.closeAll();
        QVERIFY(registry().getAllSubWindowsIds().isEmpty());
    }

    void anOpenDialogFollowsTheLanguageWhole_data() {
        QTest::addColumn<int>("kind");
        // Title, message and buttons in their English wording, as the dialog shows them.
        QTest::addColumn<QStringList>("texts");
        // The button that answers the dialog at the end.
        QTest::addColumn<QString>("answer");
        QTest::newRow("Firmware Update, the file chooser cancelled")
            << int(WindowKey::globalFW)
            << QStringList{"Firmware Update",
                           "Please check the file path you want to update and try again. ",
                           "Continue"}
            << "Continue";
        QTest::newRow("Preset Settings, the footswitch reset")
            << int(WindowKey::patchSettings)
            << QStringList{"Footswitch Reset",
                           "Reset footswitch settings.Are you sure to continue?", "Cancel",
                           "Continue"}
            << "Cancel";
    }
    void anOpenDialogFollowsTheLanguageWhole() {
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        QFETCH(QString, answer);
        const auto key = WindowKey(kind);
        const QString zh = RvLocalizations::chineseLocale, en = RvLocalizations::englishLocale;

        QVERIFY(choose(QStringLiteral("中文")));
        const int id = openWindow(key);
        QVERIFY(id > 0);
        QCOMPARE(openDialog(id, key), QString("ok"));
        // Shown in Chinese, then in English after the switch, and in Chinese again.
        for (const QString& locale : {zh, en, zh}) {
            if (RvTranslator::instance().locale() != locale)
                QVERIFY(choose(locale == zh ? QStringLiteral("中文") : QStringLiteral("English")));
            const QStringList expected = inLanguage(locale, texts);
            QStringList shown;
            waitUntil([&] { return (shown = shownDialog(id)) == expected; });
            QCOMPARE(shown, expected);
        }
        // Its buttons still answer it under their new texts.
        QCOMPARE(driver_.clickButton(id, rvTr(answer)), QString("ok"));
        QVERIFY(waitUntil([&] { return driver_.dialogs(id).isEmpty(); }));
    }
};

QTEST_MAIN(SettingsDialogLanguageTest)
#include "settings_dialog_language_test.moc"
