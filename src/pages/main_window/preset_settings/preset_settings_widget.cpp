/*
 * Draws the bar of preset actions: a Preset Settings button, preset volume and tempo sliders, and
 * a Save As button. The bar reads the shared preset model; bus notices whose codes `updatesOn`
 * accepts queue at most one deferred refresh per event-loop turn, and only while the bar is
 * visible. A preset generation number ties typed slider text and Save As answers to the preset
 * that was shown when they began. Save As goes through a replaceable dialog function, saves,
 * patches the list row, fires a refresh and switches to the saved slot after a delay. Preset
 * Settings opens the settings window through the multi-window manager and sends it the user IR
 * names.
 */
#include "pages/main_window/preset_settings/preset_settings_widget.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/main_window/main_layout_pieces.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/sliders/rv_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// The bar's height; the widget is this plus `kGapBelow`, kept as a bottom margin.
constexpr int kBarHeight = 40;
constexpr int kGapBelow = 10;
// The wait after a save before the pedal is switched to the saved slot.
constexpr int kSwitchDelayMs = 100;

OverlayRoute* showSaveAsAlert(QWidget* context, const QString& title, const QString& name,
                              int index, std::function<void(int, const QString&)> onSave) {
    return RvAlertWidget::showPresetSaveWindow(context, title, name, index, std::move(onSave));
}

// One dialog function for the whole process, built on first use; `setSaveAsDialog` replaces it for
// every bar.
RvPresetSettingWidget::SaveAsDialog& saveAsDialog() {
    static RvPresetSettingWidget::SaveAsDialog dialog = showSaveAsAlert;
    return dialog;
}

QWidget* separator(QWidget* parent, int width, int height) {
    auto* line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background-color: #2B2C2E;"));
    line->setFixedSize(width, height);
    return line;
}

// A missing picture leaves an empty 24 by 24 label, so the row keeps its layout.
QLabel* icon(QWidget* parent, const char* path) {
    auto* label = new QLabel(parent);
    label->setFixedSize(24, 24);
    label->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap = assetPixmap(QLatin1String(path));
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

// Returns 0 while no preset model exists.
std::uint64_t currentPresetGeneration() {
    return RvModelPresetControl::hasInstance()
               ? RvModelPresetControl::sharedInstance().presetGeneration()
               : 0;
}

// Only the range and the value differ between the two sliders and between refreshes.
RvSlider::Config sliderConfig(double min, double max, double value) {
    RvSlider::Config c;
    c.min = min;
    c.max = max;
    c.value = value;
    c.trackColor = QColor(0xFF2B2C2Eu);
    c.conversionCode = QStringLiteral("ValToStr_021");
    return c;
}

}  // namespace

void RvPresetSettingWidget::setSaveAsDialog(SaveAsDialog dialog) {
    // An empty function puts back the default alert.
    saveAsDialog() = dialog ? std::move(dialog) : SaveAsDialog(showSaveAsAlert);
}

bool RvPresetSettingWidget::updatesOn(std::int64_t code) {
    // The drum tempo (which carries the preset tempo while synced), the preset volume and
    // tempo answers, a new current preset and the drum settings.
    return code == 0x8400 || code == 0x01050003 || code == 0x01050004 || code == 0x10000000 ||
           code == 0x13000000;
}

RvPresetSettingWidget::RvPresetSettingWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvPresetSettingWidget"));
    // The fixed height is 40 + 10 = 50, and the layout's bottom margin leaves the lower 10 empty.
    setFixedHeight(kBarHeight + kGapBelow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kGapBelow);
    row->setSpacing(10);

    settings_ = new QPushButton(this);
    settings_->setObjectName(QStringLiteral("presetSettingsButton"));
    settings_->setFixedHeight(kBarHeight);
    settings_->setCursor(Qt::PointingHandCursor);
    settings_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #F4B755; background: #444547; border: none; border-radius: 2px; "
        "padding: 0 16px; font-size: 14px; }"
        "QPushButton:hover { background: #505154; }"));
    connect(settings_, &QPushButton::clicked, this, &RvPresetSettingWidget::openPresetSettings);
    row->addWidget(settings_);
    row->addStretch(1);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("presetVolumeTempoBox"));
    box->setFixedSize(400, kBarHeight);
    box->setStyleSheet(
        QStringLiteral("#presetVolumeTempoBox { border: 1px solid #2B2C2E; border-radius: 2px; }"));
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(8, 0, 8, 0);
    inner->setSpacing(6);
    inner->addWidget(icon(box, "assets/image/preset_settings/prst_settings_icon_prst_vol.png"));
    // Starts at the minimum; `updateFromModel` at the end of the constructor sets the real value.
    volume_ = new RvSlider(sliderConfig(kPresetVolumeMin, kPresetVolumeMax, kPresetVolumeMin), box);
    volume_->setObjectName(QStringLiteral("presetVolumeSlider"));
    inner->addWidget(volume_, 1);
    inner->addWidget(separator(box, 2, 20));
    inner->addWidget(icon(box, "assets/image/preset_settings/prst_settings_icon_prst_bpm.png"));
    tempo_ = new RvSlider(sliderConfig(kPresetTempoMin, kPresetTempoMax, kPresetTempoMin), box);
    tempo_->setObjectName(QStringLiteral("presetTempoSlider"));
    inner->addWidget(tempo_, 1);
    row->addWidget(box);
    // The integer part of the value is sent.
    connect(volume_, &RvSlider::changed, this, [](double value) {
        RvModelPresetControl::sharedInstance().setPresetVol(static_cast<int>(std::trunc(value)));
    });
    connect(tempo_, &RvSlider::changed, this, [](double value) {
        RvModelPresetControl::sharedInstance().setPresetBPM(static_cast<int>(std::trunc(value)));
    });
    // Both go to the pedal's current preset, whichever it is by the time the value is sent.
    for (RvSlider* slider : {volume_, tempo_})
        slider->setTypedTargetCheck([this] { return currentPresetGeneration() == shownPreset_; });

    row->addWidget(separator(this, 2, 28));

    saveAs_ = new QPushButton(this);
    saveAs_->setObjectName(QStringLiteral("saveAsButton"));
    saveAs_->setFixedSize(48, kBarHeight);
    saveAs_->setCursor(Qt::PointingHandCursor);
    saveAs_->setIconSize(QSize(24, 24));
    saveAs_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #CCCCCC; background: #444547; border: none; border-radius: 2px; "
        "font-size: 11px; }"
        "QPushButton:hover { background: #505154; }"));
    connect(saveAs_, &QPushButton::clicked, this, &RvPresetSettingWidget::openSaveAs);
    row->addWidget(saveAs_);

    // The subscription is given `this` as its context, tying the handler to this widget.
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& notice) {
            // A bar that is not on screen ignores every notice; it reads the model when shown.
            if (isVisible() && updatesOn(notice.code)) scheduleUpdate();
        });
    // Both calls need every control created above.
    retranslate();
    updateFromModel();
}

void RvPresetSettingWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The notices of its time off screen were ignored: the first frame shows the model now.
    updateFromModel();
}

// Several notices in one turn give one refresh. The flag is cleared before the refresh, so a
// notice raised during it schedules another.
void RvPresetSettingWidget::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        updateScheduled_ = false;
        updateFromModel();
    });
}

void RvPresetSettingWidget::updateFromModel() {
    // Counted even when there is no preset to show.
    ++updates_;
    const RvModelPreset* preset = RvModelPresetControl::hasInstance()
                                      ? RvModelPresetControl::sharedInstance().currentPreset.get()
                                      : nullptr;
    // Without a current preset there is nothing to edit or save.
    for (QWidget* w : {static_cast<QWidget*>(volume_), static_cast<QWidget*>(tempo_),
                       static_cast<QWidget*>(saveAs_), static_cast<QWidget*>(settings_)})
        w->setEnabled(preset != nullptr);
    if (!preset) return;
    // A new preset drops any half-typed slider text, so it cannot be sent to a preset it was not
    // typed for; the target check set in the constructor compares against this same
    // `shownPreset_`.
    if (const std::uint64_t generation = currentPresetGeneration(); generation != shownPreset_) {
        volume_->dropTypedText();
        tempo_->dropTypedText();
        shownPreset_ = generation;
    }
    // A preset without a stored volume or tempo shows each slider's minimum.
    volume_->apply(sliderConfig(kPresetVolumeMin, kPresetVolumeMax,
                                preset->scene.presetVol.value_or(kPresetVolumeMin)));
    tempo_->apply(sliderConfig(kPresetTempoMin, kPresetTempoMax,
                               preset->scene.presetBPM.value_or(kPresetTempoMin)));
}

void RvPresetSettingWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void RvPresetSettingWidget::retranslate() {
    settings_->setText(rvTr(QStringLiteral("Preset Settings")));
    // The picture name takes a translated suffix, so each language can have its own picture; the
    // suffix "_en" gives "prst_settings_icon_save_en.png".
    const QPixmap save = assetPixmap(QStringLiteral("assets/image/preset_settings/"
                                                    "prst_settings_icon_save") +
                                     rvTr(QStringLiteral("_en")) + QStringLiteral(".png"));
    saveAs_->setIcon(save.isNull() ? QIcon() : QIcon(save));
    // A missing picture still leaves a button the user can read.
    saveAs_->setText(save.isNull() ? rvTr(QStringLiteral("Save As")) : QString());
    saveAs_->setToolTip(rvTr(QStringLiteral("Save As")));
}

void RvPresetSettingWidget::openSaveAs() {
    RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
    if (!model.currentPreset) return;
    // Guards the answer against a bar destroyed while the dialog is open.
    QPointer<RvPresetSettingWidget> self(this);
    // The save goes ahead only if the pedal still holds the preset the dialog was opened for.
    const std::uint64_t opened = model.presetGeneration();
    OverlayRoute* dialog =
        saveAsDialog()(window(), rvTr(QStringLiteral("Save As")), model.currentPreset->info.name,
                       model.currentIndex, [self, opened](int position, const QString& name) {
                           if (self && currentPresetGeneration() == opened)
                               self->saveAs(position, name);
                       });
    closeWhenThePresetChanges(dialog);
}

bool RvPresetSettingWidget::saveAs(int position, const QString& name) {
    RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
    // Only slots 0 to 239 are accepted. A refused or failed save returns false before the list
    // row, the bus or the switch is touched.
    if (position < 0 || position >= 240 || !model.savePreset(position, name)) return false;
    // The slot holds the saved preset now: its entry takes that preset's style with the name,
    // or a rename from its row would write the style of the preset it held before.
    if (position < model.presetList->size()) {
        // The row is patched only when the list already has that slot.
        RvPresetListModel& entry = (*model.presetList)[position];
        entry.name = name;
        if (model.currentPreset)
            entry.style = RvPresetListModel::listStyle(model.currentPreset->info.style);
    }
    GlobalEventBus::instance().fire("SavePresetRefresh");
    // Through the model's shared pointer: a disconnection within the wait drops the model, and
    // the switch then has nothing to go to.
    std::weak_ptr<RvModelPresetControl> target = RvModelPresetControl::sharedPointer();
    // The timer's context is this bar, so a bar destroyed within the wait sends no switch. The
    // check inside also refuses a model that has been replaced by a new shared instance.
    QTimer::singleShot(kSwitchDelayMs, this, [target, position] {
        if (auto control = target.lock(); control && RvModelPresetControl::hasInstance() &&
                                          &RvModelPresetControl::sharedInstance() == control.get())
            control->changeCurretIndex(position);
    });
    return true;
}

void RvPresetSettingWidget::openPresetSettings() {
    if (!RvModelPresetControl::sharedInstance().currentPreset) return;
    // A second tap while the window is still starting opens no second one.
    if (opening_) return;
    // The flag is cleared in the callback whatever window id comes back, as long as the bar still
    // exists.
    opening_ = true;
    QPointer<RvPresetSettingWidget> self(this);
    RvMultiWindowManager& registry = RvMultiWindowManager::instance();
    registry.showWindow(
        WindowKey::patchSettings, RvMultiWindowManager::pageData(WindowKey::patchSettings),
        [self](int windowId) {
            if (self) self->opening_ = false;
            // A negative id means no window was shown, so no names are sent.
            if (windowId < 0) return;
            // The names travel as the text of a JSON array of strings, in the catalogue's order,
            // under the key "overrideIRName".
            nlohmann::ordered_json names = nlohmann::ordered_json::array();
            for (const RvUserIR& ir : RvModelManagerCenter::sharedInstance().userIRs())
                names.push_back(ir.name.toStdString());
            RvMultiWindowManager::instance().notificationWindowWithKey(
                WindowKey::patchSettings, QStringLiteral("overrideIRName"),
                QString::fromStdString(names.dump()));
        });
}

// Builds the full bar with its controls.
QWidget* createPresetSettingWidget(QWidget* parent) {
    return new RvPresetSettingWidget(parent);
}
