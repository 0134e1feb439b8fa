/*
 * Starts either a settings window, when the first argument is "multi_window", or the main editor.
 * The editor path first claims the single-instance role. It then reads the stored startup settings
 * and picks a locale from the stored language and the system locale. Finally it builds and shows
 * the app and runs the event loop.
 */
#include "app/app_settings.h"
#include "app/my_app.h"
#include "app/single_editor.h"
#include "multi_window/settings_window_run.h"
#include "pages/device_connection/device_connector_page.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>

#include <cstring>

int main(int argc, char** argv) {
    // This is checked before any QApplication exists, so this function builds none on that path.
    if (argc >= 2 && std::strcmp(argv[1], "multi_window") == 0)
        return runSettingsWindow(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));

    // One main window per user: a second start brings the running editor forward and ends.
    SingleEditor single;
    // When a value comes back, this process ends with that status before any window is built.
    if (const std::optional<int> status = single.claimOrHandOver()) return *status;

    QSettings settings;
    const app_settings::StartupSettings stored = app_settings::readStartupSettings(settings);
    const QString locale =
        app_settings::localeFor(stored.softwareLanguage, QLocale::system().name());

    MyApp myApp(locale);
    single.setWindow(&myApp.window());
    QObject::connect(&myApp.homePage(), &DeviceConnectorPage::closing, &single,
                     &SingleEditor::windowClosing);
    myApp.showWindow(stored.windowSize, stored.firstInstallation);
    return app.exec();
}
