/*
 * Builds the strip's footswitch-mode plate and drum-machine plate and links each control to the
 * pedal. A user change goes out at once through send with one of the sub-addresses below, while
 * what the controls show is read back from GlobalDataStruct in refresh. refresh runs on
 * construction, after a sync toggle or footswitch choice, and through scheduleRefresh once after a
 * burst of event-bus notices that redrawsOn accepts. The style menu is built on its first opening,
 * and all texts are set again by retranslate on a language change.
 */
#include "rv_components/drum/rv_drum_widget.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "rv_components/drum/rv_drum_styles.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_slider.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

#include <cmath>

namespace {

// Global single settings of the drum machine and the footswitch mode.
constexpr int kDrumPlay = 0x8100;
constexpr int kDrumStyle = 0x8200;
constexpr int kDrumTempo = 0x8400;
constexpr int kDrumSync = 0x8500;
constexpr int kDrumVolume = 0x8600;
constexpr int kFootswitchMode = 0x5200;

// Notice codes that, beside the drum sub-addresses, make the strip redraw.
constexpr std::int64_t kPresetTempoNotice = 0x01050004;
constexpr std::int64_t kPresetDataNotice = 0x10000000;
constexpr std::int64_t kDrumRecordNotice = 0x13000000;

// Kept untranslated so retranslate can translate them anew on each language change; their
// positions 0 and 1 in the list are the mode values sent.
const QString kStompMode = QStringLiteral("Stomp Mode");
const QString kPresetMode = QStringLiteral("Preset Mode");

const QString kPlate = QStringLiteral("#2B2C2E");
const QString kButton = QStringLiteral("#444547");

// What a drum tempo sent goes to now: the drum's own (0), or with sync on the current preset.
std::uint64_t tempoTarget() {
    // Zero also when no preset-control instance exists, so sync without one shares the drum's own
    // target.
    if (GlobalDataStruct::sharedInstance()->globalDataDrum.drumSync != 1) return 0;
    return RvModelPresetControl::hasInstance()
               ? RvModelPresetControl::sharedInstance().presetGeneration()
               : 0;
}

// The selector names the frame's object, so the background and radius stay on the frame and do not
// reach its children.
QFrame* plate(QWidget* parent, const char* name) {
    auto* box = new QFrame(parent);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 2px; }")
                           .arg(QLatin1String(name), kPlate));
    return box;
}

QToolButton* plateButton(QWidget* parent, const char* name, QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: none; "
                                         "border-radius: 2px; color: #CCCCCC; }")
                              .arg(kButton));
    return button;
}

// The whole number the pedal takes from a slider, which may report a fraction.
int wholePart(double value) {
    // Truncates toward zero, so 120.7 sends 120 and -0.5 sends 0; NaN or infinity sends 0.
    return std::isfinite(value) ? int(std::trunc(value)) : 0;
}

void send(int subAddress, int value) {
    // Every control sends through this one call, with a sub-address and a whole value.
    GlobalDataStruct::setGlobalValueFromSoftware2(subAddress, value);
}

// The title is translated once here; retranslate puts in a new translation when the language
// changes.
RvSlider::Config sliderConfig(const QString& title, double min, double max, double value) {
    RvSlider::Config config;
    config.min = min;
    config.max = max;
    config.value = value;
    config.title = rvTr(title);
    config.conversionCode = QStringLiteral("ValToStr_021");
    return config;
}

}  // namespace

RvDrumWidget::RvDrumWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvDrumWidget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(buildFootswitchBox());
    row->addWidget(buildDrumBox());
    // retranslate runs first because it fills the footswitch items, so refresh selects among items
    // already present.
    retranslate();
    refresh();

    // The subscription ends with the strip, so a notice after a disconnection finds nothing.
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& e) {
            // Several notices may arrive together; scheduleRefresh folds them into one redraw.
            if (redrawsOn(e.code)) scheduleRefresh();
        });
}

bool RvDrumWidget::redrawsOn(std::int64_t code) {
    // The last test takes bits 12 to 15: each drum sub-address above, such as 0x8400, gives 8 and
    // redraws, while 0x5200 gives 5 and is matched by its own test.
    return code == kFootswitchMode || code == kPresetTempoNotice || code == kPresetDataNotice ||
           code == kDrumRecordNotice || ((code >> 12) & 0xF) == 8;
}

QWidget* RvDrumWidget::buildFootswitchBox() {
    QFrame* box = plate(this, "footswitchBox");
    box->setFixedSize(248, 40);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 5, 2, 5);
    layout->setSpacing(0);

    footswitchLabel_ = new QLabel(box);
    footswitchLabel_->setFixedWidth(110);
    QFont font = footswitchLabel_->font();
    font.setPixelSize(16);
    footswitchLabel_->setFont(font);
    footswitchLabel_->setStyleSheet(QStringLiteral("color: #CCCCCC; background: transparent;"));
    layout->addWidget(footswitchLabel_);

    DropdownSearch::Config config;
    config.buttonPicture = DropdownSearchIcon();
    config.dfTextStyle = {QColor(0xFFF4B755u), SharedTextSize::of(14)};
    config.itemStyle = {QColor(0xFFCECECEu), SharedTextSize::of(14)};
    config.maxHeight = 100;
    footswitch_ = new DropdownSearch(config, box);
    footswitch_->setObjectName(QStringLiteral("footswitchMode"));
    layout->addWidget(footswitch_, 1);
    // A negative index, meaning nothing chosen, redraws but sends nothing.
    connect(footswitch_, &DropdownSearch::changed, this, [this](int index, const QString&) {
        refresh();
        if (index >= 0) send(kFootswitchMode, index);
    });
    return box;
}

QWidget* RvDrumWidget::buildDrumBox() {
    QFrame* box = plate(this, "drumBox");
    box->setFixedHeight(40);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(8);

    drumLabel_ = new QLabel(box);
    drumLabel_->setFixedSize(48, 30);
    drumLabel_->setAlignment(Qt::AlignCenter);
    drumLabel_->setStyleSheet(QStringLiteral("color: #CCCCCC; background: transparent;"));
    layout->addWidget(drumLabel_);

    play_ = plateButton(box, "drumPlay", QSize(30, 30));
    play_->setIconSize(QSize(30, 30));
    // Playing or not changes when the pedal has answered, not on the tap.
    connect(play_, &QToolButton::clicked, this, [] {
        const auto record = GlobalDataStruct::sharedInstance();
        // The state sent is the opposite of the one recorded: 1 sends 0, any other value sends 1.
        send(kDrumPlay, record->globalDataDrum.drumState == 1 ? 0 : 1);
    });
    layout->addWidget(play_);

    style_ = plateButton(box, "drumStyle", QSize(120, 30));
    style_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    style_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the name
    style_->setIcon(DropdownSearchIcon());
    style_->setIconSize(QSize(16, 16));
    style_->setStyleSheet(style_->styleSheet() +
                          QStringLiteral("QToolButton { color: #F4B755; padding-left: 4px; }"));
    // The press that closes the open menu must not open it again.
    style_->setAttribute(Qt::WA_NoMouseReplay);
    connect(style_, &QToolButton::clicked, this, &RvDrumWidget::toggleStyleMenu);
    layout->addWidget(style_);

    auto* sliders = new QVBoxLayout;
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setSpacing(0);
    volume_ = new RvSlider(sliderConfig(QStringLiteral("Drum VOL"), 0, 100, 0), box);
    volume_->setObjectName(QStringLiteral("drumVolume"));
    // The tempo slider runs from 40 to 300 and starts at 120 until refresh puts in the recorded
    // value.
    tempo_ = new RvSlider(sliderConfig(QStringLiteral("Drum BPM"), 40, 300, 120), box);
    tempo_->setObjectName(QStringLiteral("drumTempo"));
    for (RvSlider* slider : {volume_, tempo_}) {
        slider->setFixedSize(200, 20);
        sliders->addWidget(slider);
    }
    connect(volume_, &RvSlider::changed, this, [](double v) { send(kDrumVolume, wholePart(v)); });
    connect(tempo_, &RvSlider::changed, this, [](double v) { send(kDrumTempo, wholePart(v)); });
    // The check compares the current tempo target with the one last drawn, the same pair refresh
    // uses to drop typed text.
    tempo_->setTypedTargetCheck([this] { return tempoTarget() == shownTempoTarget_; });
    layout->addLayout(sliders);

    sync_ = plateButton(box, "drumSync", QSize(70, 30));
    sync_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sync_->setIconSize(QSize(22, 22));
    connect(sync_, &QToolButton::clicked, this, &RvDrumWidget::toggleSync);
    layout->addWidget(sync_);
    return box;
}

QMenu* RvDrumWidget::styleMenu() {
    // Built on first use and then reused, so the menu and its lists exist once per strip.
    if (!styleMenu_) buildStyleMenu();
    return styleMenu_;
}

void RvDrumWidget::buildStyleMenu() {
    styleMenu_ = new QMenu(this);
    styleMenu_->setObjectName(QStringLiteral("drumStyleMenu"));
    styleMenu_->setMinimumWidth(74);
    const QString look = QStringLiteral(
        "QMenu { background-color: #1D1E1F; color: #CCCCCC; border: 1px solid #3D3E42; }"
        "QMenu::item { padding: 4px 16px 4px 10px; }"
        "QMenu::item:selected { background-color: #444547; color: #F4B755; }");
    styleMenu_->setStyleSheet(look);
    for (const RvDrumGenre& genre : drumGenres()) {
        QMenu* submenu = styleMenu_->addMenu(genre.name);
        submenu->setStyleSheet(look);
        // A genre has up to 30 rhythms: they scroll in a list of at most 200 x 300.
        auto* list = new QListWidget(submenu);
        list->setObjectName(QStringLiteral("drumStyleList"));
        list->addItems(genre.styles);
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(QStringLiteral(
            "QListWidget { background-color: #1D1E1F; color: #CCCCCC; outline: none; }"
            "QListWidget::item { padding: 3px 8px; }"
            "QListWidget::item:hover, QListWidget::item:selected { background-color: #444547; "
            "color: #F4B755; }"));
        list->setMouseTracking(true);
        const int rows = list->count();
        // A row height that is not positive falls back to 24 px.
        const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 24;
        // Width is the widest style plus 24, kept within 100 to 200; height is capped at 300, so
        // Rock's 30 rows at 24 px would need 724 and scroll, while Blues' 10 fit in 244.
        list->setFixedSize(std::clamp(list->sizeHintForColumn(0) + 24, 100, 200),
                           std::min(300, rows * rowHeight + 4));
        auto* holder = new QWidgetAction(submenu);
        holder->setDefaultWidget(list);
        submenu->addAction(holder);
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // The menu closes before the choice is sent; the button's text follows the record in
            // refresh, not this click.
            styleMenu_->hide();
            const int value = getIndexForElement(item->text());
            // A name with no rhythm gives -1 and sends nothing.
            if (value >= 0) send(kDrumStyle, value);
        });
    }
}

void RvDrumWidget::toggleStyleMenu() {
    QMenu* menu = styleMenu();
    // A second press on the button closes the open menu instead of opening it again.
    if (menu->isVisible()) {
        menu->hide();
        return;
    }
    // The menu opens at the button's bottom-left corner.
    menu->popup(style_->mapToGlobal(QPoint(0, style_->height())));
}

void RvDrumWidget::toggleSync() {
    const auto record = GlobalDataStruct::sharedInstance();
    // The flag is flipped in the shared record itself before it is sent, so the icon and the shown
    // tempo change at once, unlike play.
    int& sync = record->globalDataDrum.drumSync;
    sync = sync == 1 ? 0 : 1;
    refresh();
    send(kDrumSync, sync);
}

void RvDrumWidget::scheduleRefresh() {
    // The notices of one reply come in a burst; the strip is read once after them.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // The flag is cleared before refresh, so a notice arriving later queues a new redraw; the zero
    // timer runs once control is back in the event loop.
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void RvDrumWidget::refresh() {
    const auto record = GlobalDataStruct::sharedInstance();
    const GlobalDataDrum& drum = record->globalDataDrum;

    // A footswitch mode outside the table shows an empty field; a choice still sends.
    const int group = record->globalDataFS.group;
    // The drop-down is reconfigured only when the recorded group differs from the one last shown.
    if (shownGroup_ != group) {
        shownGroup_ = group;
        DropdownSearch::Config config = footswitch_->config();
        config.selectedIndex = group == 0 || group == 1 ? group : -1;
        config.selectedItem.reset();
        footswitch_->apply(config);
    }

    play_->setIcon(QIcon(assetPixmap(
        drum.drumState == 1 ? QStringLiteral("assets/image/top/top_drum_icon_stop.png")
                            : QStringLiteral("assets/image/top/top_drum_icon_play.png"))));

    shownStyle_ =
        getElementAtIndex(drum.drumGenre, drum.drumstyle).value_or(QStringLiteral("Error"));
    // The button shows at most 88 px of the name, cut with an ellipsis; the tooltip carries the
    // whole name.
    style_->setText(style_->fontMetrics().elidedText(shownStyle_, Qt::ElideRight, 88));
    style_->setToolTip(shownStyle_);

    RvSlider::Config volume = volume_->config();
    volume.value = drum.drumVol;
    volume_->apply(volume);

    // With sync on the drum runs at the preset's tempo; without a preset, at its own.
    double tempoValue = drum.drumBPM;
    if (drum.drumSync == 1) {
        const auto& preset = RvModelPresetControl::sharedInstance().currentPreset;
        // With sync on but no current preset, or a preset without its own tempo, the drum's own
        // BPM stays.
        if (preset && preset->scene.presetBPM) tempoValue = *preset->scene.presetBPM;
    }
    if (const std::uint64_t target = tempoTarget(); target != shownTempoTarget_) {
        // Another preset's tempo, or sync switched: what was typed is not for it.
        tempo_->dropTypedText();
        shownTempoTarget_ = target;
    }
    RvSlider::Config tempo = tempo_->config();
    tempo.value = tempoValue;
    tempo_->apply(tempo);

    sync_->setIcon(QIcon(assetPixmap(
        drum.drumSync == 1 ? QStringLiteral("assets/image/settings/settings_btn_on.png")
                           : QStringLiteral("assets/image/settings/settings_btn_off.png"))));
}

void RvDrumWidget::retranslate() {
    // The full-width colon is appended after translation, outside the translated text.
    footswitchLabel_->setText(rvTr(QStringLiteral("Footswitch ")) + QStringLiteral("："));
    drumLabel_->setText(rvTr(QStringLiteral("Drum")));
    sync_->setText(rvTr(QStringLiteral("Sync")));

    DropdownSearch::Config footswitch = footswitch_->config();
    footswitch.items = {rvTr(kStompMode), rvTr(kPresetMode)};
    // The current selection is carried over, so a language change keeps the chosen mode.
    footswitch.selectedIndex = footswitch_->selectedIndex();
    footswitch.selectedItem.reset();
    footswitch_->apply(footswitch);

    RvSlider::Config volume = volume_->config();
    volume.title = rvTr(QStringLiteral("Drum VOL"));
    volume_->apply(volume);
    RvSlider::Config tempo = tempo_->config();
    tempo.title = rvTr(QStringLiteral("Drum BPM"));
    tempo_->apply(tempo);
}

void RvDrumWidget::changeEvent(QEvent* event) {
    // The base handler still runs for every change event.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
