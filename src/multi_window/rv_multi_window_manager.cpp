/*
 * Runs the main window's side of the settings windows. It starts each kind of window through the
 * host with a creation text, remembers each kind's last window id in windowInfoMap_, and keeps the
 * callers waiting on a starting kind in starting_. It pushes the language, the device handle and
 * record refreshes to open windows, driven by the event-bus subscriptions made in the constructor.
 * The host's handler routes the windows' calls to fwUpdate and knowMore. A settings window run
 * uses only the static channel set through setMainWindowChannel.
 */
#include "multi_window/rv_multi_window_manager.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_firmware_file.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"
#include "multi_window/device_handle_text.h"
#include "multi_window/rv_link_launcher.h"
#include "multi_window/window_creation_text.h"
#include "platform/multi_window/multi_window_client.h"
#include "platform/multi_window/multi_window_host.h"

#include <QDebug>
#include <QLocale>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <algorithm>

namespace {

// After a window was shown again, and after a new window was created: the device handle
// follows once the window had time to install its handler.
constexpr int kReshowSyncMs = 50;
constexpr int kCreateSyncMs = 1000;

// Stays null until instance() first runs, so hasInstance can be asked without creating the
// registry and its subscriptions.
RvMultiWindowManager*& instancePointer() {
    static RvMultiWindowManager* manager = nullptr;
    return manager;
}

// A QPointer, so a destroyed client reads as null and notificationMainWindow logs the call instead
// of using it.
QPointer<MultiWindowClient>& mainWindowChannel() {
    static QPointer<MultiWindowClient> client;
    return client;
}

std::string text(const QString& s) {
    return s.toStdString();
}

}  // namespace

RvMultiWindowManager& RvMultiWindowManager::instance() {
    if (!instancePointer()) instancePointer() = new RvMultiWindowManager();  // lives to the end
    return *instancePointer();
}

bool RvMultiWindowManager::hasInstance() {
    return instancePointer() != nullptr;
}

RvMultiWindowManager::RvMultiWindowManager() : host_(new MultiWindowHost(this)) {
    // Every call a settings window sends arrives here; the sender id is passed on, but the handler
    // ignores it.
    host_->setHandler([this](const QString& method, const std::optional<QString>& argument,
                             int fromId) { _handleMethodCallback(method, argument, fromId); });
    GlobalEventBus& bus = GlobalEventBus::instance();
    bus.subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& e) { forwardNotice(e.code); });
    // The Preset Settings window cannot tell a record of another preset from one of the same:
    // it is told, before the new record, so that nothing begun there reaches the next preset.
    bus.subscribe<RvPresetChangedEvent>(this, [this](const RvPresetChangedEvent&) {
        notificationWindowWithKey(WindowKey::patchSettings, QStringLiteral("presetChanged"), {});
    });
    // Its edits would reach the preset switched to while the change is on its way, as the main
    // window's would: they wait alike.
    bus.subscribe<RvPresetChangeWaitEvent>(this, [this](const RvPresetChangeWaitEvent& e) {
        notificationWindowWithKey(WindowKey::patchSettings, QStringLiteral("presetChangeWait"),
                                  e.pending ? QStringLiteral("1") : QStringLiteral("0"));
    });
    bus.subscribe<RvDeviceStateChangeEvent>(this, [this](const RvDeviceStateChangeEvent& e) {
        qDebug().noquote() << QStringLiteral("RvDeviceStateChangeEvent status:") +
                                  connectionStatusText(e.status);
        // Only the notConnected status ends the windows; every other status is just logged.
        if (e.status == ConnectionStatus::notConnected) endAllSubWindows();
    });
}

QList<int> RvMultiWindowManager::getAllSubWindowsIds() const {
    QList<int> ids = host_->openWindowIds();
    // Removes the main window's id if the host lists it, so notifications and the open check reach
    // settings windows only.
    ids.removeAll(MultiWindowHost::kMainWindowId);
    return ids;
}

// Entries outlive their windows, so a kind counts as open only while its recorded id is still
// among the open settings windows. For example, a closed window's entry with id 3 gives nullopt
// once 3 is gone.
std::optional<int> RvMultiWindowManager::openIdOf(WindowKey key) const {
    const auto entry = std::find_if(windowInfoMap_.begin(), windowInfoMap_.end(),
                                    [key](const WindowInfo& info) { return info.key == key; });
    if (entry == windowInfoMap_.end() || !getAllSubWindowsIds().contains(entry->windowId))
        return std::nullopt;
    return entry->windowId;
}

void RvMultiWindowManager::showWindow(WindowKey key, std::optional<Json> data, Shown shown) {
    // An open window is only raised and is sent no new record; the device handle follows after
    // kReshowSyncMs.
    if (const std::optional<int> id = openIdOf(key)) {
        host_->show(*id);
        QTimer::singleShot(kReshowSyncMs, this, [this] { _synchronizeDeviceHandleObject(); });
        if (shown) shown(*id);
        return;
    }
    // Starting a second process for a kind whose first is still starting would leave a window
    // that no longer gets its records; the caller waits for the first one instead.
    if (auto pending = starting_.find(key); pending != starting_.end()) {
        if (shown) pending->second.push_back(std::move(shown));
        return;
    }
    starting_[key].push_back(std::move(shown));
    _createNewWindow(key, data.value_or(Json()), [this, key](int id) {
        // The list is moved out before the erase, so a callback that calls showWindow for this
        // kind again starts a new entry rather than changing the list being run.
        std::vector<Shown> waiting = std::move(starting_[key]);
        starting_.erase(key);
        const QString language = currentLanguageCode();
        // Every open window, not only the new one, is sent the current language.
        for (int open : getAllSubWindowsIds())
            host_->invoke(open, QStringLiteral("updateLocale"), language);
        QTimer::singleShot(kCreateSyncMs, this, [this] { _synchronizeDeviceHandleObject(); });
        // This also runs on a failed start, with -1, after the same locale and device steps.
        for (Shown& callback : waiting)
            if (callback) callback(id);
    });
}

// Records the kind before its process starts, reusing the existing entry so that the list keeps
// one entry per kind.
void RvMultiWindowManager::_createNewWindow(WindowKey key, const Json& data, Shown created) {
    const WindowInfo info = WindowInfo::forKey(key);
    auto entry = std::find_if(windowInfoMap_.begin(), windowInfoMap_.end(),
                              [key](const WindowInfo& i) { return i.key == key; });
    if (entry != windowInfoMap_.end()) {
        *entry = info;  // the stale entry of a window that was closed
    } else {
        windowInfoMap_.push_back(info);
    }
    // The creation callback may arrive after the manager is gone; the QPointer then turns it into
    // a no-op.
    QPointer<RvMultiWindowManager> self(this);
    host_->createWindow(window_creation_text::build(info, data), [self, key, created](int id) {
        if (!self) return;
        // A negative id means the host could not start the window; the entry written above never
        // receives an id from this start.
        if (id < 0) {
            qDebug().noquote() << QStringLiteral("the settings window could not be opened: ") +
                                      windowKeyText(key);
            if (created) created(-1);
            return;
        }
        qDebug().noquote() << currentLanguageCode();
        const WindowInfo info = WindowInfo::forKey(key);
        // The frame is sized from the kind's WindowInfo before centring, so centring uses the
        // final size, and only then is the window shown.
        self->host_->setFrame(id, QRect(QPoint(0, 0), info.windowSize));
        self->host_->center(id);
        self->host_->show(id);
        // The entry gets the id only now, so openIdOf cannot find a window that is still starting;
        // showWindow relies on starting_ for that case.
        for (WindowInfo& entry : self->windowInfoMap_)
            if (entry.key == key) entry.windowId = id;
        if (created) created(id);
    });
}

void RvMultiWindowManager::_synchronizeDeviceHandleObject() {
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device) return;
    notificationAllWindow(QStringLiteral("sendDeviceObject"),
                          deviceHandleText(device->deviceHandle()));
}

void RvMultiWindowManager::notificationAllWindow(const QString& method, const QString& text) {
    for (int id : getAllSubWindowsIds()) host_->invoke(id, method, text);
}

void RvMultiWindowManager::notificationWindowWithKey(WindowKey key, const QString& method,
                                                     const QString& text) {
    if (const std::optional<int> id = openIdOf(key)) host_->invoke(*id, method, text);
}

void RvMultiWindowManager::notificationMainWindow(const QString& method,
                                                  const std::optional<QString>& argument) {
    if (MultiWindowClient* client = mainWindowChannel()) {
        client->invoke(MultiWindowHost::kMainWindowId, method, argument);
    } else {
        qDebug().noquote() << QStringLiteral("no main window to send to: ") + method;
    }
}

void RvMultiWindowManager::setMainWindowChannel(MultiWindowClient* client) {
    mainWindowChannel() = client;
}

void RvMultiWindowManager::closeAllSubWindow() {
    // Iterates windowIds rather than the open-window list used for notifications.
    for (int id : host_->windowIds()) host_->close(id);
}

void RvMultiWindowManager::endAllSubWindows() {
    for (int id : host_->windowIds()) host_->end(id);
}

// Returns one of three shapes: the global record as a JSON object; the equaliser's or the current
// preset's JSON text wrapped as one JSON string (the text {"a":1} arrives as a string, not an
// object); or null.
RvMultiWindowManager::Json RvMultiWindowManager::pageData(WindowKey key) {
    switch (key) {
        case WindowKey::globalSettings:
            return GlobalDataStruct::sharedInstance()->toJson();
        case WindowKey::globalEQ:
            return text(RvGlobalEQModel::sharedInstance()->toJson());
        case WindowKey::patchSettings:
            // hasInstance is checked first, so asking for page data never creates the preset
            // control.
            if (RvModelPresetControl::hasInstance()) {
                if (const auto& preset = RvModelPresetControl::sharedInstance().currentPreset)
                    return text(preset->toJson());
            }
            return Json();
        default:
            return Json();
    }
}

// Maps a pedal notice code to the one kind of window whose record it changes, and sends that
// window its fresh page data as refreshUI.
void RvMultiWindowManager::forwardNotice(std::int64_t code) {
    const auto refresh = [this](WindowKey key) {
        // Only an open window of the kind gets it; reading the record is not worth it otherwise.
        if (openIdOf(key))
            notificationWindowWithKey(key, QStringLiteral("refreshUI"),
                                      QString::fromStdString(pageData(key).dump()));
    };
    if (code == RvAddress::globalSingle) {
        refresh(WindowKey::globalSettings);
    } else if (code >= 0 && code <= 0xFFFFFFFF && (code >> 24) == 0x16) {
        refresh(WindowKey::globalEQ);
    } else if (code == RvAddress::presetData || code == RvAddress::presetCommand) {
        refresh(WindowKey::patchSettings);
    } else if (code == RvAddress::userIrList) {
        // The IR name list is built only when a Preset Settings window is open; it is sent as a
        // JSON array of strings.
        if (!openIdOf(WindowKey::patchSettings)) return;
        Json names = Json::array();
        for (const RvUserIR& ir : RvModelManagerCenter::sharedInstance().userIRs())
            names.push_back(text(ir.name));
        notificationWindowWithKey(WindowKey::patchSettings, QStringLiteral("overrideIRName"),
                                  QString::fromStdString(names.dump()));
    }
}

QString RvMultiWindowManager::currentLanguageCode() {
    QString locale = RvTranslator::instance().locale();
    if (locale.isEmpty()) locale = QLocale::system().name();
    // Keeps the part before the first underscore or hyphen: "zh_CN" gives "zh" and "en-US" gives
    // "en"; without a set locale, the system locale's name is cut the same way.
    return locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
}

void RvMultiWindowManager::_handleMethodCallback(const QString& method,
                                                 const std::optional<QString>& argument, int) {
    // Method names are matched exactly; any other call is dropped without a reply.
    if (method == QLatin1String("fw_update")) {
        fwUpdate(argument);
    } else if (method == QLatin1String("Know_More")) {
        knowMore();
    }
}

// The order matters: the path must name a firmware file and a device must be present before
// firmwareMode is sent, and RvJumpFirmwareEvent is fired with the path only after that send.
void RvMultiWindowManager::fwUpdate(const std::optional<QString>& path) {
    qDebug().noquote() << QStringLiteral("固件路径：") + path.value_or(QString());
    // The path comes from another process: it must still name a firmware file of this pedal
    // before the pedal is switched out of normal mode for it.
    if (!path || !isFirmwareFile(*path)) {
        qDebug().noquote() << "fw_update ignored: not a firmware file";
        return;
    }
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device) {
        qDebug().noquote() << "fw_update ignored: no device connected";
        return;
    }
    device->sendMessage(RvAddress::firmwareMode, RvParamMap{});
    GlobalEventBus::instance().fire(RvJumpFirmwareEvent{*path});
}

void RvMultiWindowManager::knowMore() {
    // Goes through RvLinkLauncher, so a launcher installed by a test receives the translated home
    // page address.
    RvLinkLauncher::openLink(RvLinks::homePage);
}
