// Takes pictures of the Global Settings, Firmware Update and About windows in one language:
// each window as its run builds it, at its own size; the global settings scrolled to its end;
// the firmware window with its warning and its file dialog.
//
//   settings_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "common/conversion/conversion_rules.h"
#include "common/l10n/rv_toolkit_translations.h"
#include "common/l10n/rv_translator.h"
#include "model/records/global_data_struct.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "support/screenshot_args.h"
#include "widgets/common/app_theme.h"
#include "widgets/common/navigator.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

namespace {

// Builds the window from creation text for `key` and `data`, then makes it the navigator's target.
// Its title is translated and initState runs before resizing and showing. The window is returned
// owned by the caller, so it closes at the end of the caller's block.
std::unique_ptr<RvGlobalSettingWindow> open(WindowKey key, const nlohmann::ordered_json& data) {
    auto window = RvMultiSubWindowManager::createWindowEntity(
        {"multi_window", "1", window_creation_text::build(WindowInfo::forKey(key), data)});
    Navigator::setNavigatorKey(window.get());
    window->setWindowTitle(rvTr(window->title));
    window->initState();
    window->resize(WindowInfo::forKey(key).windowSize);
    window->show();
    // A window that is never exposed only warns; the caller still grabs it and counts a failure
    // only if saving fails.
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not shown");
    QTest::qWait(400);
    return window;
}

// Waits again so pending repaints land, grabs the widget into OUTPUT_FOLDER/name.png, and prints
// the path even when saving fails. Returns whether the file was written.
bool save(QWidget* window, const QDir& out, const QString& name) {
    QTest::qWait(400);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    const bool ok = window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    // Bad arguments exit with 2, kept apart from 1, which means at least one picture failed.
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    // Language, toolkit translations, file chooser, conversion translator and theme are all set
    // before any window is built.
    RvTranslator::instance().setLocale(locale);
    rv_toolkit_translations::install();
    RvDialogFileChooser::install();
    setConversionTranslator([](const QString& text) { return rvTr(text); });
    app_theme::apply();
    int failures = 0;

    GlobalDataStruct record;
    record.globalDataIO.inputMode = 1;
    record.globalDataIO.inputLevel = 6;
    record.globalDataIO.noCabModel = {1, 0};
    record.globalDataUSBAudio.recMode = {0, 1};
    record.globalDataEXPs.exp2Mode = {0, 2};
    record.globalDataEXPs.exp2FsFun = {8, 0, 19, 0, 0, 0, 0, 0};
    record.globalDataMIDI.channel = {0, 1, -1, 16};
    record.globalDataMIDI.clkOut = 2;
    {
        auto window = open(WindowKey::globalSettings, record.toJson());
        failures += !save(window.get(), out, "global-settings-" + tag);
        // The end-of-page picture is taken only when a scroll area exists; a missing area adds no
        // failure.
        if (auto* area = window->findChild<QScrollArea*>()) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            failures += !save(window.get(), out, "global-settings-end-" + tag);
        }
    }
    {
        auto window = open(WindowKey::globalFW, nullptr);
        failures += !save(window.get(), out, "firmware-update-" + tag);
        // Clicks every button with this object name; if none exists the "warning" picture still
        // shows the plain window.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->objectName() == QLatin1String("fwUpdateButton")) button->click();
        failures += !save(window.get(), out, "firmware-update-warning-" + tag);
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->objectName() == QLatin1String("fwBrowseButton")) button->click();
        QTest::qWait(400);
        // The dialog is pointed at the temporary folder before the picture, then rejected so it
        // closes before its window is destroyed. A missing dialog counts as one failure.
        if (auto* dialog = window->findChild<QFileDialog*>()) {
            dialog->setDirectory(QDir::tempPath());
            failures += !save(dialog, out, "firmware-file-dialog-" + tag);
            dialog->reject();
        } else {
            ++failures;
        }
    }
    {
        auto window = open(WindowKey::globalAbout, nullptr);
        failures += !save(window.get(), out, "about-" + tag);
    }
    // Returns 0 only when every picture was saved and the file dialog was found.
    return failures == 0 ? 0 : 1;
}
