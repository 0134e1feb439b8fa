// Takes pictures of the feature alerts over the main window, in one language, against a
// virtual pedal: the IR manager, the preset import dialog, the IR rename, preset rename and
// save-as alerts, and the progress alert.
//
//   alert_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "app/my_app.h"
#include "common/files/rv_file_chooser.h"
#include "common/l10n/rv_translator.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/common/dialog_helper.h"
#include "support/screenshot_args.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Polls done every 20 ms while qWait processes events, for up to ms (20 s by default). It returns
// done's last answer, so a condition met on the final check still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(20);
    return done();
}

// Answers every request with the same files.
class CannedChooser : public RvFileChooser {
public:
    explicit CannedChooser(QStringList paths) : paths_(std::move(paths)) {}
    // done runs at once with the same list, whatever the request asks for.
    void choose(const RvFileRequest&, Done done) override { done(paths_); }

private:
    QStringList paths_;
};

// A 24-bit 44100 Hz mono WAV file of 300 samples.
QByteArray minimalWav() {
    // le writes the low n bytes of v, least significant first, as RIFF expects; le(900, 4) gives
    // 0x84 0x03 0x00 0x00.
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // The fmt fields in order: format 1 (PCM), 1 channel, 44100 samples per second, 132300 bytes
    // per second (44100 × 3), block align 3, and 24 bits.
    const QByteArray fmt =
        le(1, 2) + le(1, 2) + le(44100, 4) + le(44100 * 3, 4) + le(3, 2) + le(24, 2);
    // 900 bytes hold 300 samples of 3 bytes each.
    const QByteArray data(900, '\x10');
    const QByteArray chunks = "fmt " + le(16, 4) + fmt + "data" + le(900, 4) + data;
    // chunks is 8 + 16 + 8 + 900 = 932 bytes, so the RIFF size field is 936 and the file is 944
    // bytes.
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    // The exit code is 2 for bad arguments, 1 for no connection or any picture that failed to
    // save, and 0 otherwise.
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    QTemporaryDir settingsDir;
    // Settings go to a temporary folder, which QTemporaryDir removes when main returns.
    usePrivateSettings(settingsDir.path());

    PedalProcess pedal;
    pedal.exportSocket();

    MyApp app(locale);
    DeviceConnectorPage& page = app.homePage();
    app.showWindow(QSize(1400, 740), false);
    int failures = 0;
    // Waits, grabs the whole window and saves it as alert-NAME-TAG.png. It prints the path on
    // success; a failed write goes to stderr and makes the run exit with 1, but later pictures are
    // still taken.
    auto shoot = [&](const QString& name) {
        QTest::qWait(600);  // entrances end, layouts and repaints settle
        const QString path = out.filePath(QStringLiteral("alert-") + name + QLatin1Char('-') + tag +
                                          QStringLiteral(".png"));
        if (app.window().grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        }
    };
    // Every picture needs the connected state, so the run stops with 1 if that is not reached
    // within 20 s.
    if (!waitUntil(
            [&] { return page.statusController().status() == ConnectionStatus::connected; })) {
        std::fprintf(stderr, "alert_screenshots: no connection\n");
        return 1;
    }
    QTest::qWait(500);
    QWidget* window = &app.window();

    // Each alert is opened, shot and dismissed before the next, so every picture shows one alert.
    // The callbacks are empty because nothing is submitted.
    RvAlertWidget::getIRReName(window, rvTr("IR file name"), rvTr("Rename IR"), "Cab 1",
                               rvTr("IR file number"), "3", [](const QString&) {});
    shoot("ir-rename");
    DialogHelper::dismiss(window);

    RvAlertWidget::showReNameAlert(window, "02-B", rvTr("Rename"), "Crunch Lead", "Rock",
                                   [](const QString&, const QString&) {});
    shoot("preset-rename");
    DialogHelper::dismiss(window);

    RvAlertWidget::showPresetSaveWindow(window, rvTr("Save As"), "Crunch Lead", 5,
                                        [](int, const QString&) {});
    shoot("save-as");
    DialogHelper::dismiss(window);

    // The IR manager over two files with one slot ticked, then the import dialog over three
    // files with two presets preselected.
    QTemporaryDir files;
    QStringList wavs;
    // A file that fails to open is still listed, so the chooser hands back a path with nothing
    // behind it.
    for (const char* name : {"Cab 1.wav", "Room.wav"}) {
        QFile wav(files.filePath(QString::fromLatin1(name)));
        if (wav.open(QIODevice::WriteOnly)) wav.write(minimalWav());
        wavs << wav.fileName();
    }
    // Every file request the IR manager makes is answered with these two paths.
    setFileChooser(std::make_unique<CannedChooser>(wavs));
    RvAlertWidget::getIrManageView();
    QTest::qWait(200);
    // If no button named slot2 is found, the picture is taken without a ticked slot.
    if (auto* row = window->findChild<QAbstractButton*>(QStringLiteral("slot2")))
        QTest::mouseClick(row, Qt::LeftButton);
    shoot("ir-manager");
    DialogHelper::dismiss(window);

    RvAlertWidget::getImprtAlert({1, 6}, window, {"a.prst", "b.prst", "c.prst"},
                                 [](const QList<int>&) {});
    shoot("preset-import");
    DialogHelper::dismiss(window);

    // These observables live until main ends, so they outlast the progress alert shown over them.
    Observable<double> progress(40.0);
    Observable<QString> text(QStringLiteral("2/5"));
    RvAlertWidget::getProgressAlert(window, rvTr("Import IR"), text, progress);
    shoot("progress");
    DialogHelper::dismiss(window);
    return failures == 0 ? 0 : 1;
}
