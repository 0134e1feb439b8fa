#include "pages/main_window/preset_settings/preset_settings_body.h"

#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_catalogue_events.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_events.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/settings_bodies.h"
#include "pages/main_window/preset_change_input_gate.h"
#include "pages/main_window/preset_settings/ctrl_settings_content.h"
#include "pages/main_window/preset_settings/exp_content.h"
#include "pages/main_window/preset_settings/footswitch_content.h"
#include "pages/main_window/preset_settings/knob_content.h"
#include "pages/main_window/preset_settings/preset_settings_look.h"
#include "widgets/dropdown_search/dropdown_search.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr std::array<const char*, PresetSettingsbody::kTabCount> kTabLabels = {
    "CTRL Settings", "Exp - 1A", "Exp - 1B", "Exp - 2", "Knob", "Footswitch"};

}  // namespace

PresetSettingsbody::PresetSettingsbody(RvGlobalSettingWindow& window, QWidget* parent)
    : QWidget(parent), window_(window) {
    setObjectName(QStringLiteral("PresetSettingsbody"));
    // Starts reading this window's catalogue; the pages fill in once it is read.
    RvModelManagerCenter::sharedInstance();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("presetSettingsTabs"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar { background: transparent; }"
        "QTabBar::tab { color: #FFFFFF; background: transparent; padding: 10px 16px 8px 16px; "
        "border: none; border-bottom: 2px solid transparent; font-size: 14px; }"
        "QTabBar::tab:selected { border-bottom: 2px solid #F4B755; }"
        "QTabBar::tab:hover:!selected { color: #F4B755; }"));
    for (int i = 0; i < kTabCount; ++i) tabs_->addTab(QString());
    layout->addWidget(tabs_);
    layout->addWidget(preset_settings::thinLine(this, Qt::Horizontal));

    pages_ = new QStackedWidget(this);
    ctrl_ = new CtrlSettingsContent;
    for (int e = 0; e < 3; ++e) exp_[e] = new ExpContent(e);
    knob_ = new KnobContent;
    footswitch_ = new FootswitchContent;
    const std::array<QWidget*, kTabCount> pages = {ctrl_,   exp_[0], exp_[1],
                                                   exp_[2], knob_,   footswitch_};
    for (QWidget* page : pages) {
        // Each page scrolls when the window is made smaller than the page.
        auto* scroll = new QScrollArea(pages_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // Black by its palette: a style sheet here would apply to every control inside.
        QPalette black = scroll->viewport()->palette();
        black.setColor(QPalette::Window, Qt::black);
        scroll->viewport()->setPalette(black);
        scroll->viewport()->setAutoFillBackground(true);
        auto* holder = new QWidget;
        auto* padding = new QVBoxLayout(holder);
        padding->setContentsMargins(10, 20, 10, 20);
        padding->addWidget(page);
        scroll->setWidget(holder);
        holder->setAutoFillBackground(false);  // set by setWidget; the viewport paints black
        pages_->addWidget(scroll);
    }
    layout->addWidget(pages_, 1);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    connect(&window_, &RvGlobalSettingWindow::dataChanged, this,
            &PresetSettingsbody::scheduleUpdate);
    GlobalEventBus::instance().subscribe<RvloadJsonFinishEvent>(
        this, [this](const RvloadJsonFinishEvent&) { scheduleUpdate(); });
    // Another preset: the pages drop what was typed for the last one at once, before its
    // record, and an open list closes, as a choice from it would go to the new preset.
    GlobalEventBus::instance().subscribe<RvPresetChangedEvent>(
        this, [this](const RvPresetChangedEvent&) {
            for (DropdownSearch* field : findChildren<DropdownSearch*>())
                field->closeDropDownSearch();
            scheduleUpdate();
        });
    // While the main window waits for another preset (the model follows its wait), the window
    // still shows the old one and takes no input, as the main window's right column: a choice
    // made now would be shown although nothing is sent.
    new PresetChangeInputGate(&window_);
    retranslate();
    updatePages();
}

void PresetSettingsbody::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        updateScheduled_ = false;
        updatePages();
    });
}

void PresetSettingsbody::updatePages() {
    ++updates_;
    if (!window_.preset) return;
    const RvModelPreset& preset = *window_.preset;
    ctrl_->setRecord(preset);
    for (ExpContent* page : exp_) page->setRecord(preset);
    knob_->setRecord(preset);
    footswitch_->setRecord(preset);
    lastUpdateNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
}

void PresetSettingsbody::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        scheduleUpdate();
    }
    QWidget::changeEvent(event);
}

void PresetSettingsbody::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

void PresetSettingsbody::retranslate() {
    for (int i = 0; i < kTabCount; ++i)
        tabs_->setTabText(i, rvTr(QLatin1String(kTabLabels[std::size_t(i)])));
}

QWidget* createPresetSettingsBody(RvGlobalSettingWindow& window) {
    return new PresetSettingsbody(window, &window);
}
