// The firmware update of the connection page: the firmware page's button, the file handed over
// by a settings window, and the library's progress reports of a transfer.

#include "pages/device_connection/device_connector_page.h"

#include "common/files/rv_file_chooser.h"
#include "common/files/rv_firmware_file.h"
#include "common/l10n/rv_localizations.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_device_manager.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/linear_progress_dialog.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/toast.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int kProgressRunning = 1;
constexpr int kProgressDone = 0;

// The text that refuses `path` (untranslated), or none for a firmware file of this pedal.
std::optional<QString> firmwareRefusal(const QString& path) {
    switch (checkFirmwareFile(path)) {
        case FirmwareFileCheck::Ok:
            return std::nullopt;
        case FirmwareFileCheck::WrongName:
            return QStringLiteral("Please check the file you want to update and try again. ");
        case FirmwareFileCheck::Unreadable:
            return RvMessages::fileUnreadable;
        case FirmwareFileCheck::NotFirmware:
            break;
    }
    return QStringLiteral("The firmware file is not compatible with your device. ");
}

void tellUser(const QString& english) {
    ExToast::showWarningToast(rvTr(english));
}

}  // namespace

void DeviceConnectorPage::updateFirmware(std::function<void(bool)> done) {
    QPointer<LoadingDialog> spinner = DialogHelper::showLoading(window_);
    RvFileRequest request;
    request.kind = RvFileRequest::Kind::OpenFile;
    request.title = rvTr(QStringLiteral("Firmware Update"));
    request.extensions = {QStringLiteral("bin")};
    // The choice belongs to the page shown now, which goes with its connection: the chooser
    // closes with it, and a file chosen after that is sent to no pedal, not even to one
    // connected since, which has not asked for it.
    const QPointer<QWidget> asking = currentPage_;
    fileChooser().chooseWithin(
        asking, request,
        [this, guard = QPointer<DeviceConnectorPage>(this), asking, spinner,
         done = std::move(done)](const QStringList& paths) {
            if (spinner) spinner->closeRoute();
            if (!guard) return;
            if (!asking || asking != currentPage_) {
                if (!paths.isEmpty())
                    qDebug() << "firmware file chosen after its connection went: ignored";
                if (done) done(true);
                return;
            }
            bool accepted = true;
            if (!paths.isEmpty()) {
                const QString& path = paths.front();
                if (const auto refusal = firmwareRefusal(path)) {
                    tellUser(*refusal);
                    accepted = false;
                } else {
                    accepted = startFirmwareTransfer(path);
                }
            }
            if (done) done(accepted);
        });
}

void DeviceConnectorPage::onJumpFirmware(const QString& path) {
    // The handed-over file is checked here as well as before its transfer: a refused file
    // would otherwise hide the button until a probe answer that may never come. A refused
    // choice still replaces an earlier one, which the user no longer wants.
    if (const auto refusal = firmwareRefusal(path)) {
        qDebug().noquote() << QStringLiteral("firmware file refused:") << path;
        pendingFirmwarePath_.set(std::nullopt);
        tellUser(*refusal);
        return;
    }
    pendingFirmwarePath_.set(path);
}

void DeviceConnectorPage::startPendingFirmware() {
    const std::optional<QString> path = pendingFirmwarePath_();
    if (!path) return;
    pendingFirmwarePath_.set(std::nullopt);
    // The file may have changed since it was handed over.
    if (const auto refusal = firmwareRefusal(*path)) {
        tellUser(*refusal);
        return;
    }
    startFirmwareTransfer(*path);
}

bool DeviceConnectorPage::startFirmwareTransfer(const QString& path) {
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device) {
        qDebug().noquote() << "firmware update: no device";
        tellUser(RvMessages::firmwareUpdateFailed);
        return false;
    }
    device->startJuceCallbackTimer(2, false);
    if (device->startUpdateFirmware(path) != 0) {
        // No progress will ever come: the 500 ms tick would stay for the rest of the connection.
        device->startJuceCallbackTimer(2, true);
        tellUser(RvMessages::firmwareUpdateFailed);
        return false;
    }
    return true;
}

void DeviceConnectorPage::onFirmwareProgress(const RvMessageProcessEvent& report) {
    if (!isVisible()) return;
    if (report.kind == kProgressRunning) {
        if (report.total == 0) return;
        if (firmwareProgress_() == 0) {
            firmwareProgress_.set(0.01);
            openFirmwareDialog();
        }
        // More than the whole is shown as the whole, so the dialog never closes early.
        const double p = std::clamp(static_cast<double>(report.current) / report.total, 0.0, 1.0);
        if (p != 0) firmwareProgress_.set(p);
        // The text first: the dialog closes on the redraw that sees 1.0, showing "100.0%".
        firmwareDialogText_.set(QString::number(p * 100.0, 'f', 1) + QLatin1Char('%'));
        firmwareDialogProgress_.set(p);
        return;
    }
    restoreDeviceTicks();
    const bool wasRunning = firmwareProgress_() != 0 || firmwareDialog_;
    const bool endedEarly = report.kind == kProgressDone && wasRunning &&
                            (firmwareDialogProgress_() < 1.0 || report.current < report.total);
    closeFirmwareDialog();
    if (report.kind == kProgressDone && !endedEarly) return;
    // A failure, or an end before the whole file went over: the user may try again.
    firmwareProgress_.set(0.0);
    tellUser(RvMessages::firmwareUpdateFailed);
}

void DeviceConnectorPage::openFirmwareDialog() {
    // A dialog opened on the 1.0 of an earlier transfer would close at once.
    firmwareDialogProgress_.set(0.0);
    firmwareDialogText_.set(rvTr(QStringLiteral("Firmware Update")));
    closeFirmwareDialog();
    firmwareDialog_ = DialogHelper::linearProgressDialog(
        firmwareDialogProgress_, firmwareDialogText_, rvTr(QStringLiteral("Firmware Update")),
        [this] { closeFirmwareDialog(); });
}

void DeviceConnectorPage::closeFirmwareDialog() {
    if (firmwareDialog_) firmwareDialog_->closeRoute();
    firmwareDialog_ = nullptr;
}

void DeviceConnectorPage::restoreDeviceTicks() {
    if (RvDevice* device = RvDeviceManager::instance().getCurrentDevice())
        device->startJuceCallbackTimer(2, true);
}
