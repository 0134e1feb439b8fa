/*
 * Builds the application's main window and ties process-wide hooks to it. The constructor sets the
 * locale before it installs the translations and the conversion translator, then applies the theme
 * and the style sheet. It makes the window the navigator key and points the loading and
 * batch-dialog hooks at DialogHelper through the navigator's context. The destructor empties those
 * same hooks, and showWindow sizes, centres and shows the window once it is built.
 */
#include "app/my_app.h"

#include "app/app_settings.h"
#include "common/conversion/conversion_rules.h"
#include "common/l10n/rv_toolkit_translations.h"
#include "common/l10n/rv_translator.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/install_device_model.h"
#include "model/rv_model_dialogs.h"
#include "pages/device_connection/device_connector_page.h"
#include "widgets/common/app_theme.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/navigator.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>

void MyApp::applyStyleSheet() {
    // The window's background comes from the palette alone: a rule for it as well would fill
    // the whole window twice at every frame that shows it, such as a dialog's veil.
    qApp->setStyleSheet(
        QStringLiteral("QMenu { background-color: #1D1E1F; color: #CCCCCC; }"
                       "QLineEdit, QTextEdit, QPlainTextEdit { color: #CCCCCC; "
                       "selection-background-color: #F4B755; }"));
}

MyApp::MyApp(const QString& locale) {
    RvTranslator::instance().setLocale(locale);
    rv_toolkit_translations::install();
    // The lambda calls rvTr each time a conversion text is translated, so it uses the locale set
    // above.
    setConversionTranslator([](const QString& text) { return rvTr(text); });
    installDeviceModel();
    installCatalogueLookup();
    app_theme::apply();
    applyStyleSheet();
    // Files and folders are chosen through the system's file dialog.
    RvDialogFileChooser::install();

    window_.setWindowTitle(QStringLiteral("Velmora"));
    window_.setMinimumSize(app_settings::minimumWidth, app_settings::minimumHeight);
    // The dialog hooks below look up the navigator's context only when they are called, so they
    // show over this window.
    Navigator::setNavigatorKey(&window_);
    RvModelDialogs::showLoading() = [](const QString& text) {
        DialogHelper::showLoading(Navigator::navigatorContext(), text);
    };
    RvModelDialogs::dismiss() = [] { DialogHelper::dismiss(Navigator::navigatorContext()); };
    installBatchDialogs();

    // The main window takes the page as its central widget and becomes its parent, so homePage_ is
    // never deleted here.
    homePage_ = new DeviceConnectorPage(&window_);
    window_.setCentralWidget(homePage_);
}

// Empties the four static hooks that the constructor filled, so none of them stays tied to this
// object's window.
MyApp::~MyApp() {
    RvModelDialogs::showLoading() = {};
    RvModelDialogs::dismiss() = {};
    RvBatchDialogs::askUserIrExport() = {};
    RvBatchDialogs::showExportWriteFailed() = {};
}

void MyApp::installBatchDialogs() {
    // The batch export's question: "Continue" goes on, "Cancel" and the close picture skip.
    RvBatchDialogs::askUserIrExport() = [](const QString& title, const QString& message,
                                           RvBatchDialogs::Answer answer) {
        // One answer is shared by the confirm, cancel and close callbacks, so whichever one fires
        // calls the same object: Continue gives true, while Cancel or close gives false.
        auto shared = std::make_shared<RvBatchDialogs::Answer>(std::move(answer));
        const auto skip = [shared] { (*shared)(false); };
        DialogHelper::showWarningDialog(
            message, [shared] { (*shared)(true); }, title,
            WarningDialogOptions().withCancel(skip).withClose(skip));
    };
    RvBatchDialogs::showExportWriteFailed() = [](const QString& title, const QString& message) {
        // Confirming only closes the notice; its one button is titled with the translated "OK".
        DialogHelper::showWarningDialog(
            message, [] {}, title, WarningDialogOptions().withConfirmTitle(rvTr("OK")));
    };
}

void MyApp::showWindow(QSize storedSize, bool firstRun) {
    QSize size = storedSize;
    QRect available;
    // Without a primary screen, available stays an invalid rectangle: the stored size is used as
    // it is and the window is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry();
    // Example: a stored 3000x2000 on an available 1920x1040 becomes 1920x1040. On an available
    // 1280x720 it becomes 1280x720 and is then raised to the 1400x740 minimum, so the minimum wins
    // over the screen.
    if (available.isValid()) {
        // Never larger than the screen, never smaller than the minimum.
        size = size.boundedTo(available.size())
                   .expandedTo(QSize(app_settings::minimumWidth, app_settings::minimumHeight));
    }
    window_.resize(size);
    if (available.isValid()) {
        QRect frame(QPoint(0, 0), size);
        // The frame's top-left puts the window's centre on the centre of the available area, and
        // this includes the area's own offset on the desktop.
        frame.moveCenter(available.center());
        window_.move(frame.topLeft());
    }
    window_.show();
    window_.raise();
    window_.activateWindow();
    // The size is fixed after showing, so the user cannot resize a first-run window.
    if (firstRun) window_.setFixedSize(size);
}
