#include "pages/device_connection/device_connector_page.h"

#include "app/app_settings.h"
#include "app/shared_text_sizes.h"
#include "common/common/page_controllers.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_localizations.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/firmware_page.h"
#include "pages/device_connection/no_device_page.h"
#include "pages/main_window/page_controller_types.h"
#include "pages/main_window/rv_app_layout_page.h"
#include "platform/dependency_registry.h"
#include "platform/multi_window/multi_window_host.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/dialog_helper.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace {

constexpr std::uint32_t firmwareProbeAddress = 0x12000000;
constexpr int probeIntervalMs = 200;
constexpr int resizeSettleMs = 500;
constexpr int closeDelayMs = 1000;
// The longest the close waits for the settings windows' processes: they hand over what they sent
// first, which beside a stalled pedal takes a few seconds, and are ended if they take longer.
constexpr int closeWindowsWaitMs = 9500;

using Done = RvModelPresetControl::Done;

// One awaited request of the load sequence and the progress shown once it is answered.
struct LoadStep {
    void (*request)(RvModelPresetControl& model, Done done);
    double progressAfter;
};

const std::array<LoadStep, 7> kLoadSteps{{
    {[](RvModelPresetControl& m, Done d) { m.startLoadPresetList(std::move(d)); }, 0.2},
    {[](RvModelPresetControl& m, Done d) { m.requestCurretPerset(true, std::move(d)); }, 0.45},
    {[](RvModelPresetControl& m, Done d) { m.checkPresetIfModified(std::move(d)); }, 0.5},
    {[](RvModelPresetControl& m, Done d) { m.requestUserIrList(true, std::move(d)); }, 0.7},
    {[](RvModelPresetControl& m, Done d) { m.requestGlobalData(std::move(d)); }, 0.8},
    {[](RvModelPresetControl& m, Done d) { m.requestDrumData(std::move(d)); }, 0.95},
    {[](RvModelPresetControl& m, Done d) { m.requestGlobalEQ(std::move(d)); }, 1.0},
}};

}  // namespace

DeviceConnectorPage::DeviceConnectorPage(QWidget* window)
    : QWidget(window),
      window_(window),
      firmwareDialogText_(rvTr(QStringLiteral("Firmware Update"))) {
    setObjectName(QStringLiteral("DeviceConnectorPage"));
    DependencyRegistry::instance().remove<ConnectionStatusController>();
    statusController_ =
        DependencyRegistry::instance().put(std::make_unique<ConnectionStatusController>());
    addPageControllerTypes();
    // Taking them creates them: the device manager starts the library tick.
    RvModelPresetControl::sharedInstance();
    RvDeviceManager::instance();

    // 1. The window's resizes and close requests.
    if (window_) window_->installEventFilter(this);
    // 2. A firmware file handed over by a settings window.
    GlobalEventBus::instance().subscribe<RvJumpFirmwareEvent>(
        this, [this](const RvJumpFirmwareEvent& e) { onJumpFirmware(e.path); });
    // 3. The catalogue starts reading when first taken.
    RvModelManagerCenter::sharedInstance();
    // 4. The shared text sizes and the first-run flag.
    {
        QSettings settings;
        applySharedTextSizes(app_settings::readFontSize(settings));
        isFirstRun_ = app_settings::readStartupSettings(settings).firstInstallation;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    statusController_->status.listen(this, [this](ConnectionStatus status) {
        qDebug().noquote() << QStringLiteral("ConnectionStatusController.status:") +
                                  connectionStatusText(status);
        showPageFor(status);
    });
    showPageFor(statusController_->status());

    // 5. The scan; 6. the connection and notice events.
    RvDeviceManager::instance().startScanTimer();
    auto& bus = GlobalEventBus::instance();
    bus.subscribe<RvDeviceStateChangeEvent>(
        this, [this](const RvDeviceStateChangeEvent& e) { onDeviceStateChanged(e.status); });
    bus.subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& e) { onNotice(e.code); });
    bus.subscribe<RvMessageProcessEvent>(
        this, [this](const RvMessageProcessEvent& e) { onFirmwareProgress(e); });
    bus.subscribe<RvloadJsonFinishEvent>(
        this, [this](const RvloadJsonFinishEvent&) { endLoadWhenCatalogueRead(); });
    bus.subscribe<RvloadJsonFailedEvent>(
        this, [this](const RvloadJsonFailedEvent&) { endLoadWhenCatalogueRead(); });
}

DeviceConnectorPage::~DeviceConnectorPage() {
    if (window_) window_->removeEventFilter(this);
    if (resizeTimer_) resizeTimer_->stop();
    DependencyRegistry::instance().remove<ConnectionStatusController>();
}

void DeviceConnectorPage::onDeviceStateChanged(ConnectionStatus status) {
    qDebug().noquote() << QStringLiteral("RvDeviceStateChangeEvent status:") +
                              connectionStatusText(status);
    // Whatever the previous connection was doing ends here.
    cancelLoad();
    dropPrebuiltLayout();
    statusController_->status.set(status);
    if (status == ConnectionStatus::connecting) {
        registerPageControllers();
        probeCount_ = 0;
        firmwareProgress_.set(0.0);
        // A second `connecting` restarts the one probe rather than adding another.
        if (!probeTimer_) {
            probeTimer_ = std::make_unique<QTimer>();
            probeTimer_->setInterval(probeIntervalMs);
            connect(probeTimer_.get(), &QTimer::timeout, this, &DeviceConnectorPage::probeTick);
        }
        probeTimer_->start();
        // Decoding the window-sized picture takes longer than building the main layout; it
        // is done while the probes wait rather than when the layout is first shown.
        if (isFirstRun_) tipsPicture();
    } else if (status == ConnectionStatus::notConnected) {
        stopProbe();
        firmwareProgress_.set(0.0);
        DialogHelper::dismiss(window_);
    }
}

void DeviceConnectorPage::probeTick() {
    if (RvDevice* device = RvDeviceManager::instance().getCurrentDevice())
        device->requestMessage(firmwareProbeAddress);
    if (probeCount_ > 2) {
        stopProbe();
        runLoadSequence();
    } else if (probeCount_ == 1 && !prebuilt_ && isVisible()) {
        // The main layout is built while the probes wait and shown when the load completes;
        // the load's answers reach it as they would reach a shown layout. It is made after the
        // first probe, which a pedal in firmware mode answers, and on a page that is on
        // screen, where it stays hidden until it is placed in the page's layout.
        prebuilt_ = new RvAppLayoutPage(this);
    }
    ++probeCount_;
}

void DeviceConnectorPage::dropPrebuiltLayout() {
    if (!prebuilt_) return;
    prebuilt_->deleteLater();
    prebuilt_ = nullptr;
}

void DeviceConnectorPage::stopProbe() {
    if (probeTimer_) probeTimer_->stop();
}

void DeviceConnectorPage::onNotice(std::int64_t code) {
    if (code != firmwareProbeAddress || !isVisible()) return;
    stopProbe();
    // A firmware-mode pedal answers no load request: a sequence started by the last probe
    // would leave its dialog open for good.
    if (loadRunning_ || waitingForCatalogue_) {
        cancelLoad();
        DialogHelper::dismiss(window_);
    }
    statusController_->status.set(ConnectionStatus::connected_Firmware);
    startPendingFirmware();
}

void DeviceConnectorPage::runLoadSequence() {
    const std::uint64_t generation = ++loadGeneration_;
    loadRunning_ = true;
    DialogHelper::linearProgressDialog(loadProgress_, loadText_,
                                       rvTr(QStringLiteral("Loading data...")));
    loadProgress_.set(0.0);
    loadText_.set(QString());
    RvModelManagerCenter::sharedInstance().onInit();
    runLoadStep(0, generation);
}

void DeviceConnectorPage::runLoadStep(std::size_t step, std::uint64_t generation) {
    if (generation != loadGeneration_) return;
    if (step == kLoadSteps.size()) {
        loadText_.set(rvTr(QStringLiteral("Load complete")));
        finishLoadWhenCatalogueParsed(generation);
        return;
    }
    // The model is taken afresh at each step: the clean-up after an unplug drops it.
    kLoadSteps[step].request(
        RvModelPresetControl::sharedInstance(),
        [this, guard = QPointer<DeviceConnectorPage>(this), step, generation](bool ok) {
            if (!guard || generation != loadGeneration_) return;
            if (!ok) {
                // Nothing could be sent: the device has gone, and its state change follows.
                loadRunning_ = false;
                return;
            }
            loadProgress_.set(kLoadSteps[step].progressAfter);
            runLoadStep(step + 1, generation);
        });
}

void DeviceConnectorPage::finishLoadWhenCatalogueParsed(std::uint64_t generation) {
    if (generation != loadGeneration_) return;
    loadRunning_ = false;
    waitingForCatalogue_ = true;
    endLoadWhenCatalogueRead();
}

void DeviceConnectorPage::endLoadWhenCatalogueRead() {
    if (!waitingForCatalogue_) return;
    // The reading that the load started may have ended before the load's steps did (its event
    // has then passed) or may end later: its outcome is asked here, and again at its event.
    switch (RvModelManagerCenter::sharedInstance().readState()) {
        case RvModelManagerCenter::ReadState::reading:
            return;
        case RvModelManagerCenter::ReadState::failed:
            catalogueUnusable();
            return;
        case RvModelManagerCenter::ReadState::none:
        case RvModelManagerCenter::ReadState::parsed:
            completeLoad();
            return;
    }
}

void DeviceConnectorPage::catalogueUnusable() {
    // The file's path and what is wrong with it are on the debug console already; the user
    // is told what happened and what to do, in the run's language.
    if (RvModelManagerCenter::sharedInstance().isParsed()) {
        // The catalogue read before is whole and stays in use.
        completeLoad();
    } else {
        // Without any catalogue the main layout cannot show the effects: the no-device page
        // stays until a new connection loads, and reads the file, again.
        waitingForCatalogue_ = false;
        DialogHelper::dismiss(window_);
    }
    DialogHelper::showWarningDialog(
        rvTr(RvMessages::catalogueUnreadable), {}, QString(),
        WarningDialogOptions().withConfirmTitle(rvTr(QStringLiteral("OK"))).withContext(window_));
}

void DeviceConnectorPage::completeLoad() {
    waitingForCatalogue_ = false;
    DialogHelper::dismiss(window_);
    statusController_->status.set(ConnectionStatus::connected);
}

void DeviceConnectorPage::cancelLoad() {
    ++loadGeneration_;
    loadRunning_ = false;
    waitingForCatalogue_ = false;
}

void DeviceConnectorPage::showPageFor(ConnectionStatus status) {
    if (currentPage_) {
        currentPage_->hide();
        currentPage_->deleteLater();
    }
    if (tips_) {
        tips_->hide();
        tips_->deleteLater();
    }
    if (status != ConnectionStatus::connected) dropPrebuiltLayout();
    QWidget* page = nullptr;
    switch (status) {
        case ConnectionStatus::connected:
            page = prebuilt_ ? prebuilt_.data() : new RvAppLayoutPage(this);
            prebuilt_ = nullptr;
            break;
        case ConnectionStatus::connected_Firmware: {
            auto* firmware = new FirmwarePage(firmwareProgress_, pendingFirmwarePath_, this);
            connect(firmware, &FirmwarePage::updateRequested, this, [this] { updateFirmware(); });
            page = firmware;
            break;
        }
        case ConnectionStatus::notConnected:
        case ConnectionStatus::connecting:
            page = new NoDevicePage(this);
            break;
    }
    layout()->addWidget(page);
    currentPage_ = page;
    if (status == ConnectionStatus::connected && isFirstRun_) showTips();
}

void DeviceConnectorPage::showTips() {
    auto* tips = new QWidget(this);
    tips->setObjectName(QStringLiteral("firstRunTips"));
    auto* picture = new QLabel(tips);
    picture->setObjectName(QStringLiteral("tipsPicture"));
    picture->setScaledContents(true);
    picture->setPixmap(tipsPicture());
    auto* ok = new QPushButton(rvTr(QStringLiteral("OK")), tips);
    ok->setObjectName(QStringLiteral("tipsOkButton"));
    ok->setFixedSize(80, 40);
    ok->setCursor(Qt::PointingHandCursor);
    const QString okPicture = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/assets/image/common/window_bg_ok.png");
    // The plate colour stands in when the picture is missing; the path is quoted so that an
    // install folder with blanks or brackets still loads it.
    ok->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #CCCCCC; "
                                     "background-color: #2B2C2E; border-image: url(\"%1\"); }")
                          .arg(okPicture));
    connect(ok, &QPushButton::clicked, this, &DeviceConnectorPage::confirmTips);
    tips_ = tips;
    layoutTips();
    tips->show();
    tips->raise();
}

const QPixmap& DeviceConnectorPage::tipsPicture() {
    const QString path = QStringLiteral("assets/image/Connect/default_img_tips") +
                         rvTr(QStringLiteral("_en")) + QStringLiteral(".png");
    if (path != tipsPath_) {
        tipsPicture_ = assetPixmap(path);
        tipsPath_ = path;
    }
    return tipsPicture_;
}

void DeviceConnectorPage::layoutTips() {
    if (!tips_) return;
    tips_->setGeometry(rect());
    if (auto* picture = tips_->findChild<QLabel*>(QStringLiteral("tipsPicture")))
        picture->setGeometry(tips_->rect());
    if (auto* ok = tips_->findChild<QPushButton*>(QStringLiteral("tipsOkButton")))
        ok->move((width() + 40) / 2, height() - 40 - ok->height());
}

void DeviceConnectorPage::confirmTips() {
    isFirstRun_ = false;
    if (tips_) {
        tips_->hide();
        tips_->deleteLater();
    }
    tipsPicture_ = QPixmap();
    tipsPath_.clear();
    QSettings settings;
    app_settings::storeFirstInstallationDone(settings);
    if (window_) {
        window_->setMinimumSize(app_settings::minimumWidth, app_settings::minimumHeight);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void DeviceConnectorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTips();
}

bool DeviceConnectorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Resize) {
            windowResized();
        } else if (event->type() == QEvent::Close && !allowClose_) {
            event->ignore();
            closeRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceConnectorPage::windowResized() {
    if (resizeTimer_ && resizeTimer_->isActive()) {
        qDebug().noquote() << QStringLiteral("窗口大小发生变化,重复执行");
        resizeTimer_->stop();
    }
    if (!resizeTimer_) {
        resizeTimer_ = std::make_unique<QTimer>();
        resizeTimer_->setSingleShot(true);
        resizeTimer_->setInterval(resizeSettleMs);
        connect(resizeTimer_.get(), &QTimer::timeout, this, &DeviceConnectorPage::storeWindowSize);
    }
    resizeTimer_->start();
}

void DeviceConnectorPage::storeWindowSize() {
    qDebug().noquote() << QStringLiteral("窗口大小发生变化，执行操作");
    if (!window_) return;
    QSettings settings;
    app_settings::storeWindowSize(settings, window_->size());
}

void DeviceConnectorPage::closeRequested() {
    if (closing_) return;
    closing_ = true;
    qDebug().noquote() << QStringLiteral("应用退出");
    emit closing();
    // The settings windows close first and hand over what they sent, so that nothing of theirs
    // is lost when the main window's session, which their links join, ends after them. A pedal
    // given up meanwhile ends them at once.
    RvMultiWindowManager& windows = RvMultiWindowManager::instance();
    connect(&windows.host(), &MultiWindowHost::windowEnded, this,
            &DeviceConnectorPage::finishClosing);
    windows.closeAllSubWindow();
    DialogHelper::showLoading(window_);
    QTimer::singleShot(closeDelayMs, this, [this] {
        closeShown_ = true;
        finishClosing();
    });
    QTimer::singleShot(closeWindowsWaitMs, this, [this] {
        closeWaitOver_ = true;
        finishClosing();
    });
}

void DeviceConnectorPage::finishClosing() {
    if (!closing_ || allowClose_ || !closeShown_) return;
    if (!closeWaitOver_ && !RvMultiWindowManager::instance().host().windowIds().isEmpty()) return;
    DialogHelper::dismiss(window_);
    allowClose_ = true;
    if (window_) window_->removeEventFilter(this);
    if (window_) window_->close();
}
