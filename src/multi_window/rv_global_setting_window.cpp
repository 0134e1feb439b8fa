#include "multi_window/rv_global_setting_window.h"

#include "common/l10n/rv_localizations.h"
#include "common/l10n/rv_translator.h"
#include "common/style/font_families.h"
#include "common/usb_tools/rv_device_api.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/global_data_struct.h"
#include "model/records/record_sender.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/device_handle_text.h"
#include "multi_window/settings_bodies.h"
#include "widgets/common/navigator.h"
#include "widgets/common/toast.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

using Json = nlohmann::ordered_json;

const QColor kWindowFill(0x05, 0x05, 0x05);
const QColor kBodyFill(0x08, 0x08, 0x08);
constexpr int kReadType = 17;

// The surface under the body, filled in its colour (painted, as the window's background is).
class BodySurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kBodyFill); }
};

// The kinds whose page sends changes to the pedal; the others send nothing with the handle.
bool sendsChanges(WindowKey kind) {
    return kind == WindowKey::globalSettings || kind == WindowKey::globalEQ ||
           kind == WindowKey::patchSettings;
}

std::optional<Json> parse(const QString& text) {
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace

RvGlobalSettingWindow::RvGlobalSettingWindow(WindowKey windowKey, QString title, QWidget* parent)
    : QWidget(parent),
      windowKey(windowKey),
      title(std::move(title)),
      state_(std::make_unique<RvGlobalSettingWindowState>(*this)) {
    setObjectName(QStringLiteral("RvGlobalSettingWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleLabel_ = new QLabel(this);
    QFont font;
    font.setFamilies(fontFamilies());
    font.setPixelSize(16);
    font.setBold(true);
    titleLabel_->setFont(font);
    titleLabel_->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setContentsMargins(0, 10, 0, 10);
    layout->addWidget(titleLabel_);

    auto* surface = new BodySurface(this);
    surface->setObjectName(QStringLiteral("RvGlobalSettingBody"));
    bodyLayout_ = new QVBoxLayout(surface);
    bodyLayout_->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(surface, 1);
    retranslate();
}

RvGlobalSettingWindow::~RvGlobalSettingWindow() = default;

void RvGlobalSettingWindow::initState() {
    if (body_) return;
    body_ = state_->_createBody(windowKey);
    if (body_) bodyLayout_->addWidget(body_, 1);
    // The window holds the focus itself when it is shown: Qt would give it to the first field
    // of the page, which then shows its caret although the user chose no field.
    setFocus();
}

void RvGlobalSettingWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kWindowFill);
}

bool RvGlobalSettingWindow::takeRecord(const Json& data) {
    const QString text =
        data.is_string() ? QString::fromStdString(data.get<std::string>()) : QString();
    bool taken = false;
    switch (windowKey) {
        case WindowKey::globalSettings:
            if (auto record = data.is_object() ? GlobalDataStruct::fromJson(data) : std::nullopt) {
                globalData = std::make_shared<GlobalDataStruct>(std::move(*record));
                taken = true;
            }
            break;
        case WindowKey::globalEQ:
            if (auto record = RvGlobalEQModel::fromJson(text)) {
                globalEQModel = std::make_shared<RvGlobalEQModel>(std::move(*record));
                taken = true;
            }
            break;
        case WindowKey::patchSettings:
            if (auto record = RvModelPreset::fromJson(text)) {
                preset = std::make_shared<RvModelPreset>(std::move(*record));
                taken = true;
            }
            break;
        default:
            return true;
    }
    if (taken) lastRecord_ = data;
    return taken;
}

bool RvGlobalSettingWindow::retakeRecord() {
    if (!lastRecord_) return false;
    const Json data = *lastRecord_;
    return takeRecord(data);
}

QString RvGlobalSettingWindow::shownTitle() const {
    return titleLabel_->text();
}

void RvGlobalSettingWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void RvGlobalSettingWindow::retranslate() {
    // The title bar follows the language as the top bar does.
    setWindowTitle(rvTr(title));
    titleLabel_->setText(rvTr(title));
}

RvGlobalSettingWindowState::RvGlobalSettingWindowState(RvGlobalSettingWindow& window)
    : window_(window) {
    connect(&link_, &SettingsWindowLink::ended, this, &RvGlobalSettingWindowState::linkEnded);
}

RvGlobalSettingWindowState::~RvGlobalSettingWindowState() {
    if (sendingThroughLink_) setRecordSender(nullptr);
}

QWidget* RvGlobalSettingWindowState::_createBody(WindowKey kind) {
    if (kind == WindowKey::patchSettings && window_.preset)
        RvModelPresetControl::sharedInstance().currentPreset = window_.preset;
    switch (kind) {
        case WindowKey::globalSettings: return createGlobalSettingsBody(window_);
        case WindowKey::globalEQ: return createGlobalEQBody(window_);
        case WindowKey::globalFW: return createFirmwareUpdateBody(window_);
        case WindowKey::patchSettings: return createPresetSettingsBody(window_);
        case WindowKey::globalAbout: return createAboutBody(window_);
        case WindowKey::globalHistory: break;
    }
    return emptySettingsBody(window_);
}

QWidget* emptySettingsBody(RvGlobalSettingWindow& window) {
    auto* body = new QWidget(&window);
    body->setObjectName(QStringLiteral("emptyBody"));
    return body;
}

void RvGlobalSettingWindowState::handleMethodCallback(const QString& method,
                                                      const std::optional<QString>& argument) {
    const QString text = argument.value_or(QString());
    if (method == QLatin1String("updateLocale")) {
        updateLocale(text);
    } else if (method == QLatin1String("sendDeviceObject")) {
        sendDeviceObject(text);
    } else if (method == QLatin1String("refreshUI") || method == QLatin1String("init_data")) {
        refreshUI(text);
    } else if (method == QLatin1String("overrideIRName")) {
        overrideIRName(text);
    } else if (method == QLatin1String("presetChanged")) {
        // The main window's current preset became another one; its record follows.
        if (window_.windowKey == WindowKey::patchSettings)
            RvModelPresetControl::sharedInstance().markAnotherPreset();
    } else if (method == QLatin1String("presetChangeWait")) {
        // A preset change is on its way in the main window ("1") or over ("0").
        if (window_.windowKey == WindowKey::patchSettings)
            RvModelPresetControl::sharedInstance().followPresetChangeWait(text == "1");
    }
}

void RvGlobalSettingWindowState::updateLocale(const QString& code) {
    // The tables are "en_US" and "zh_CN"; any other language shows the English fallback.
    QString locale = code;
    if (code == QLatin1String("en")) locale = RvLocalizations::englishLocale;
    if (code == QLatin1String("zh")) locale = RvLocalizations::chineseLocale;
    RvTranslator::instance().setLocale(locale);
}

void RvGlobalSettingWindowState::sendDeviceObject(const QString& text) {
    qDebug().noquote() << QStringLiteral("decodedUser:") + text;
    const std::optional<void*> handle = parseDeviceHandleText(text);
    if (!handle) {
        qDebug().noquote() << QStringLiteral("device handle refused: ") + text;
        return;
    }
    // The manager's creation starts the library's 20 ms tick in this run. The device is never
    // connected here: it only sends, and the pedal answers the main window.
    device = sendsChanges(window_.windowKey)
                 ? link_.adopt(*handle)
                 : RvDeviceManager::instance().adoptDeviceHandle(*handle);
}

void RvGlobalSettingWindowState::sendThroughLink() {
    sendingThroughLink_ = true;
    setRecordSender([this](const RecordMessage& message) {
        // An ended link drops the run's devices here, so the send below finds none.
        link_.up();
        const bool read = message.type == kReadType;
        const bool sent =
            read ? rvRequestMessage(message.address, message.params.empty()
                                                         ? std::nullopt
                                                         : std::optional(message.params))
                 : rvSendMessage(message.address, message.params);
        if (!read && !sent) changeNotSent();
        return sent;
    });
}

void RvGlobalSettingWindowState::linkEnded() {
    device = nullptr;
    // The pedal ended the session the window sent with: the main window's is over too, and it
    // closes its settings windows as at an unplug. The window does not wait for that, so it
    // never stays open with a link that sends nothing.
    qDebug().noquote() << "the pedal ended the session: the window closes";
    window_.close();
}

void RvGlobalSettingWindowState::changeNotSent() {
    // Later, once: the change is made inside a page's call, and a drag makes many of one turn.
    if (std::exchange(notSentPending_, true)) return;
    QTimer::singleShot(0, this, [this] {
        notSentPending_ = false;
        if (window_.retakeRecord()) recordTaken();
        ExToast::showWarningToast(rvTr(RvMessages::changeNotSent));
    });
}

void RvGlobalSettingWindowState::refreshUI(const QString& text) {
    const WindowKey kind = window_.windowKey;
    if (kind != WindowKey::globalSettings && kind != WindowKey::globalEQ &&
        kind != WindowKey::patchSettings)
        return;
    const std::optional<Json> data = parse(text);
    if (!data || !window_.takeRecord(*data)) {
        // The window keeps showing the record it had.
        qDebug().noquote() << "refreshUI: the record could not be read, kept the old one";
        return;
    }
    recordTaken();
}

void RvGlobalSettingWindowState::recordTaken() {
    if (window_.windowKey == WindowKey::patchSettings)
        RvModelPresetControl::sharedInstance().currentPreset = window_.preset;
    emit window_.dataChanged();
}

void RvGlobalSettingWindowState::overrideIRName(const QString& text) {
    const std::optional<Json> list = parse(text);
    if (!list || !list->is_array()) {
        qDebug().noquote() << "overrideIRName: not a list of names";
        return;
    }
    QStringList names;
    for (const Json& name : *list)
        if (name.is_string()) names << QString::fromStdString(name.get<std::string>());
    qDebug() << names;
    RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    QPointer<RvGlobalSettingWindow> window(&window_);
    connect(
        &catalogue, &RvModelManagerCenter::catalogueChanged, this,
        [names, window] {
            RvModelManagerCenter::sharedInstance().overrideIRAlgorithmNames(names);
            if (window) emit window->dataChanged();
        },
        Qt::SingleShotConnection);
    catalogue.onInit();
}

QWidget* subWindow_navigatorKey() {
    return Navigator::navigatorKey();
}

QWidget* subNavigatorContext() {
    return Navigator::navigatorContext();
}
