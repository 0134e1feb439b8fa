#pragma once

#include "common/event_bus/connection_events.h"
#include "platform/observable.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class ConnectionStatusController;
class LinearProgressDialog;

// The main window's home page. It owns the connection state, starts the device scan, shows
// the page of the state (no device, firmware mode, main layout), probes a newly connected
// pedal for firmware mode, loads what the pedal holds under a progress dialog, stores the
// window size after a resize and closes the window in order.
class DeviceConnectorPage : public QWidget {
    Q_OBJECT
public:
    // `window` is the top window whose resizes and close requests the page handles.
    explicit DeviceConnectorPage(QWidget* window);
    ~DeviceConnectorPage() override;

    ConnectionStatusController& statusController() const { return *statusController_; }
    bool isFirstRun() const { return isFirstRun_; }
    const Observable<double>& loadProgress() const { return loadProgress_; }
    const Observable<QString>& loadText() const { return loadText_; }
    QWidget* currentPage() const { return currentPage_; }
    const Observable<double>& firmwareProgress() const { return firmwareProgress_; }
    const Observable<std::optional<QString>>& pendingFirmwarePath() const {
        return pendingFirmwarePath_;
    }

    // The firmware page's button: asks for a ".bin" file and transfers it when it is a
    // firmware file for this pedal. `done` gets false when the file was refused or the
    // transfer could not start, true otherwise (a cancelled choice included, and a choice
    // that comes after the pedal went, which starts nothing).
    void updateFirmware(std::function<void(bool)> done = {});

signals:
    // The window's close was asked for: the closing wait has begun and the window will go.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onDeviceStateChanged(ConnectionStatus status);
    void onNotice(std::int64_t code);
    void probeTick();
    void stopProbe();
    void dropPrebuiltLayout();

    // The load sequence: one chain of awaited requests; a new connection state or a probe
    // answer starts a new generation, which ends the chain at its next step.
    void runLoadSequence();
    void runLoadStep(std::size_t step, std::uint64_t generation);
    void finishLoadWhenCatalogueParsed(std::uint64_t generation);
    void endLoadWhenCatalogueRead();
    void catalogueUnusable();
    void completeLoad();
    void cancelLoad();

    // The firmware update: a path handed over by a settings window waits for the pedal to
    // answer the probe in firmware mode; the library's progress reports drive the dialog.
    void onJumpFirmware(const QString& path);
    void startPendingFirmware();
    bool startFirmwareTransfer(const QString& path);
    void onFirmwareProgress(const RvMessageProcessEvent& report);
    void openFirmwareDialog();
    void closeFirmwareDialog();
    void restoreDeviceTicks();

    void showPageFor(ConnectionStatus status);
    void showTips();
    const QPixmap& tipsPicture();
    void confirmTips();
    void layoutTips();

    void windowResized();
    void storeWindowSize();
    void closeRequested();
    void finishClosing();

    QWidget* window_;
    ConnectionStatusController* statusController_;
    bool isFirstRun_ = false;
    Observable<double> firmwareProgress_{0.0};
    Observable<double> firmwareDialogProgress_{0.0};
    Observable<QString> firmwareDialogText_;
    Observable<double> loadProgress_{0.0};
    Observable<QString> loadText_;
    std::unique_ptr<QTimer> probeTimer_;
    int probeCount_ = 0;
    Observable<std::optional<QString>> pendingFirmwarePath_;
    std::unique_ptr<QTimer> resizeTimer_;

    std::uint64_t loadGeneration_ = 0;
    bool loadRunning_ = false;
    bool waitingForCatalogue_ = false;
    bool closing_ = false;
    // While closing: the loading has been shown its second; the settings windows' wait is over.
    bool closeShown_ = false;
    bool closeWaitOver_ = false;
    bool allowClose_ = false;
    QPointer<QWidget> currentPage_;
    QPointer<QWidget> tips_;
    // The main layout built while the probes wait, until the load shows it.
    QPointer<QWidget> prebuilt_;
    // The tips picture of a first run, decoded once; `tipsPath_` is the file it came from
    // (the name follows the language).
    QPixmap tipsPicture_;
    QString tipsPath_;
    QPointer<LinearProgressDialog> firmwareDialog_;
};
