#include "multi_window/settings_window_run.h"

#include "common/conversion/conversion_rules.h"
#include "common/l10n/rv_toolkit_translations.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "multi_window/facility/multi_window_top_window.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_client.h"
#include "widgets/common/app_theme.h"
#include "widgets/common/navigator.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

SettingsWindowCallWrapper& callWrapper() {
    static SettingsWindowCallWrapper wrapper;
    return wrapper;
}

}  // namespace

void setSettingsWindowCallWrapper(SettingsWindowCallWrapper wrapper) {
    callWrapper() = std::move(wrapper);
}

std::unique_ptr<RvGlobalSettingWindow> openSettingsWindow(const QStringList& arguments,
                                                          QString* error) {
    RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
    rv_toolkit_translations::install();
    setConversionTranslator([](const QString& text) { return rvTr(text); });
    installCatalogueLookup();
    // The theme's font comes before the first widget: Qt does not hand a later application
    // font on to a widget with a style sheet of its own, so a slider's value field would keep
    // the default font until its owner next set its size (a typed value changed its look).
    app_theme::apply();
    std::unique_ptr<RvGlobalSettingWindow> window =
        RvMultiSubWindowManager::createWindowEntity(arguments, error);
    if (!window) return nullptr;
    Navigator::setNavigatorKey(window.get());
    window->initState();
    return window;
}

int runSettingsWindow(int argc, char** argv) {
    // Taken before the application sees them: it may remove arguments it understands.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QString());

    QString error;
    std::unique_ptr<RvGlobalSettingWindow> window = openSettingsWindow(arguments, &error);
    if (!window) {
        std::fprintf(stderr, "velmora: cannot open the settings window: %s\n",
                     error.toUtf8().constData());
        return 2;
    }
    // Started by hand: with no main window to place it, give it its device or close it, the
    // window would stay empty for ever.
    std::unique_ptr<MultiWindowClient> client = MultiWindowClient::fromEnvironment();
    if (!client) {
        std::fprintf(stderr,
                     "velmora: cannot open the settings window: it has no channel to a main "
                     "window; settings windows are opened from the main window's menu\n");
        return 2;
    }
    // The firmware page chooses its file through the system's file dialog.
    RvDialogFileChooser::install();

    multi_window_top_window::attach(*client, window.get());
    RvMultiWindowManager::setMainWindowChannel(client.get());
    RvGlobalSettingWindow* root = window.get();
    root->state().sendThroughLink();
    MultiWindowClient::CallHandler handler = [root](const QString& method,
                                                    const std::optional<QString>& argument, int) {
        root->state().handleMethodCallback(method, argument);
    };
    if (callWrapper())
        handler = callWrapper()(std::move(handler), *window, *client, arguments.value(2));
    client->setHandler(std::move(handler));
    const int status = app.exec();
    RvMultiWindowManager::setMainWindowChannel(nullptr);
    return status;
}
