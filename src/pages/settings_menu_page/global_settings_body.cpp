/*
 * Builds the Global Settings page from the table of sections, lines and rows, one control per row,
 * and keeps the controls in step with the window's record. Each control starts from setting.shown
 * and hands a change to send, which turns it into the value for the row's sub-address with
 * setting.sent. Refreshes are merged into one per event-loop turn and run on every new record and
 * language change; a failed send schedules one, so the control returns to the record's value. The
 * last clock-out sent is used in later sends until the next record arrives.
 */
#include "pages/settings_menu_page/global_settings_body.h"

#include "common/l10n/rv_translator.h"
#include "common/style/rv_functions.h"
#include "model/records/global_data_struct.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/settings_bodies.h"
#include "widgets/global_widgets/global_widgets.h"
#include "widgets/global_widgets/rv_border_text_widget.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using Kind = GlobalSettingRow::Kind;

// One row of the table with the control made for it.
struct RvGlobalSettingsBody::Row {
    // Refers into the table from globalSettingSections, as do the control callbacks, so the table
    // has to outlive the page.
    const GlobalSettingRow& setting;
    QWidget* widget = nullptr;
    // One of the three control pointers is set, matching the row's kind, and widget points to the
    // same control.
    GlobalSwitchRow* switchRow = nullptr;
    GlobalDownboxRow* downbox = nullptr;
    GlobalSliderRow* slider = nullptr;
};

namespace {

// The footswitch rows show the function's name for the stored number (or the table's
// fallback text) and select nothing by position.
std::optional<QString> fsSelectName(int number) {
    return rvTr(getFsFuncNameWithValue(number));
}

}  // namespace

RvGlobalSettingsBody::RvGlobalSettingsBody(RvGlobalSettingWindow& window, QWidget* parent)
    : QScrollArea(parent), window_(window) {
    setObjectName(QStringLiteral("globalSettingsBody"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: #080808; }"
        "QScrollBar:vertical { background: #080808; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #444547; border-radius: 3px; "
        "min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("globalSettingsContent"));
    auto* column = new QVBoxLayout(content);
    // The right margin of 10 leaves room beside the 6-pixel scroll bar.
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(15);

    const GlobalDataStruct& g = record();
    for (const GlobalSettingSection& section : globalSettingSections()) {
        auto* rowsBox = new QWidget;
        auto* lines = new QVBoxLayout(rowsBox);
        lines->setContentsMargins(0, 4, 0, 0);
        lines->setSpacing(12);
        for (const GlobalSettingLine& line : section.lines) {
            auto* lineLayout = new QHBoxLayout;
            lineLayout->setSpacing(10);
            for (const GlobalSettingRow& setting : line.rows) {
                auto row = std::make_unique<Row>(Row{setting});
                // The value shown for the row is worked out from the record by the table's own
                // rule.
                const int shown = setting.shown(g);
                switch (setting.kind) {
                    case Kind::switchRow:
                        // The switch row translates its title itself and keeps its value
                        // under the untranslated one.
                        row->switchRow = GlobalWidgets::getSwitchBtn(
                            setting.label, shown != 0,
                            [this, &setting](bool value) { send(setting, value ? 1 : 0); });
                        row->widget = row->switchRow;
                        break;
                    case Kind::dropDown:
                    case Kind::fsFunction: {
                        const bool fs = setting.kind == Kind::fsFunction;
                        // Footswitch lists always select index 0 and instead show the name found
                        // for the stored number. A choice is sent by name through
                        // getFsValueWithName; other lists send the chosen index.
                        row->downbox = GlobalWidgets::getDownbox(
                            rvTr(setting.label), globalItems(setting.list), fs ? 0 : shown,
                            [this, &setting, fs](int index, const QString& valuename) {
                                send(setting, fs ? getFsValueWithName(valuename) : index);
                            },
                            fs ? fsSelectName(shown) : std::nullopt);
                        row->widget = row->downbox;
                        break;
                    }
                    case Kind::slider:
                        row->slider = GlobalWidgets::getParameSlider(
                            rvTr(setting.label), shown, [this, &setting](double value) {
                                // The slider shows whole numbers; the value sent is the one
                                // shown.
                                send(setting, static_cast<int>(std::lround(value)));
                            });
                        row->widget = row->slider;
                        break;
                }
                row->widget->setObjectName(QString::fromLatin1(setting.label));
                lineLayout->addWidget(row->widget);
                rows_.push_back(std::move(row));
            }
            // A line with one control gets a stretch, so that control keeps its width at the left.
            if (line.rows.size() == 1) lineLayout->addStretch(1);
            lines->addLayout(lineLayout);
        }
        auto* box = new RvBorderTextWidget(rvTr(section.title), rowsBox, content);
        box->setObjectName(QString::fromLatin1(section.title));
        // The untranslated title is kept, so refresh can translate it again in the current
        // language.
        sections_.emplace_back(box, section.title);
        column->addWidget(box);
    }
    column->addStretch(1);
    setWidget(content);

    connect(&window_, &RvGlobalSettingWindow::dataChanged, this, [this] {
        // A new record is the pedal's answer: clock-out changes start from it again.
        clockOutSent_.reset();
        scheduleRefresh();
    });
    // The first refresh also sets each row's visibility, which construction leaves alone.
    refresh();
}

RvGlobalSettingsBody::~RvGlobalSettingsBody() = default;

const GlobalDataStruct& RvGlobalSettingsBody::record() const {
    // With no record yet, the page shows a default GlobalDataStruct; one static instance serves
    // every call.
    static const GlobalDataStruct none;
    return window_.globalData ? *window_.globalData : none;
}

void RvGlobalSettingsBody::scheduleRefresh() {
    // Several records or language changes of one turn make one update.
    if (refreshPending_) return;
    refreshPending_ = true;
    // A zero timeout runs after the events already queued, and the `this` context drops the call
    // if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        refresh();
    });
}

void RvGlobalSettingsBody::refresh() {
    const GlobalDataStruct& g = record();
    for (const auto& row : rows_) {
        const GlobalSettingRow& setting = row->setting;
        const int shown = setting.shown(g);
        if (row->switchRow) row->switchRow->apply(shown != 0);
        if (row->slider) row->slider->apply(rvTr(setting.label), shown);
        if (row->downbox) {
            const bool fs = setting.kind == Kind::fsFunction;
            row->downbox->apply(rvTr(setting.label), globalItems(setting.list), fs ? 0 : shown,
                                fs ? fsSelectName(shown) : std::nullopt);
        }
        // A row without a visibility rule is always shown; otherwise it is hidden while the rule
        // returns false.
        row->widget->setVisible(!setting.visible || setting.visible(g));
    }
    for (const auto& [box, title] : sections_) box->setTitle(rvTr(title));
}

void RvGlobalSettingsBody::send(const GlobalSettingRow& setting, int control) {
    // Computed on a copy of the record; a clock-out sent since the last record replaces the
    // record's stale value, so a second change made before the pedal answers builds on the first.
    GlobalDataStruct basis = record();
    if (clockOutSent_) basis.globalDataMIDI.clkOut = *clockOutSent_;
    const int value = setting.sent(basis, control);
    if (!GlobalDataStruct::setGlobalValueFromSoftware2(setting.subAddress, value)) {
        // Nothing went out (no device yet, or its link to the pedal ended): the control goes
        // back to the record's value.
        qDebug().noquote() << QStringLiteral("global setting not sent: 0x%1")
                                  .arg(setting.subAddress, 4, 16, QLatin1Char('0'));
        scheduleRefresh();
        return;
    }
    // The clock-out is remembered only after a successful send.
    if (setting.subAddress == GlobalDataStruct::kClockOutSubAddress) clockOutSent_ = value;
}

void RvGlobalSettingsBody::changeEvent(QEvent* event) {
    // Routed through scheduleRefresh, so a language change arriving with a record in the same turn
    // causes one update.
    if (event->type() == QEvent::LanguageChange) scheduleRefresh();
    QScrollArea::changeEvent(event);
}

QWidget* createGlobalSettingsBody(RvGlobalSettingWindow& window) {
    // The window becomes the page's parent.
    return new RvGlobalSettingsBody(window, &window);
}
