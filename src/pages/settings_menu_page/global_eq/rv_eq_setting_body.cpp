/*
 * Builds and runs the Global EQ page. The constructor lays out the top row, the graph and the
 * slider panel, each control taking its first value from the window's record. Slider and
 * drag-point changes are written with setEQValue and then shown through refresh, which copies the
 * record into the switch, the volume, each stage slider and the graph. refresh also runs on the
 * window's dataChanged, so local changes and records from the pedal take the same path. An
 * application-wide event filter moves the focus on clicks inside the page, and the destructor
 * removes it.
 */
#include "pages/settings_menu_page/global_eq/rv_eq_setting_body.h"

#include "common/l10n/rv_translator.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/rv_global_setting_window.h"
#include "pages/settings_menu_page/global_eq/eq_stages.h"
#include "pages/settings_menu_page/global_eq/rv_eq_graph.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/eq_slider/eq_slider_widget.h"
#include "widgets/global_widgets/global_widgets.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Matches the stage sliders' width of 80, so each stage column is as wide as its slider.
constexpr int kColumnWidth = 80;
constexpr int kColumnGap = 10;
// Each of the panel's four rows is 55 high: the panel is 220 high and the frame's lines fall at
// 55, 110 and 165.
constexpr int kPanelRow = 55;

// The slider panel's frame: a rounded border over three lines between its four rows.
class EqPanelFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xFF444547u), 1));
        for (int row = 1; row <= 3; ++row)
            painter.drawLine(QPointF(0, row * kPanelRow + 0.5),
                             QPointF(width(), row * kPanelRow + 0.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QLabel* panelText(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(SharedTextSize::of(13));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #CCCCCC; background: transparent;"));
    return label;
}

// `which` selects the row: 0 frequency, 1 Q, 2 gain. Rows 1 and 2 dereference qNumber and
// gainField, so callers pass them only for bands.
EQSliderWidget::Config stageSliderConfig(const EqStage& stage, int which,
                                         const RvGlobalEQModel& r) {
    EQSliderWidget::Config c;
    c.alignment = EQSliderAlignment::UpAndDown;
    c.width = 80;
    c.height = 34;
    c.fontSize = 10;
    c.backgroundColor = QColor(0xFF333333u);
    c.sizeBoxHeight = 10;
    c.index = which;
    // The stage's on state is rebuilt on every call, so refresh can compare it and re-apply when
    // the stage switch changes.
    c.operation = stage.isOn(r);
    if (which == 0) {
        c.min = stage.freqMin, c.max = stage.freqMax, c.step = 1;
        c.conversionCode = QLatin1String(stage.freqCode);
        c.value = r.*stage.freqField;
    } else if (which == 1) {
        c.min = 0.1, c.max = 10, c.step = 0.1;
        c.conversionCode = QStringLiteral("ValToStr_071");
        // Q has no member of its own: it is looked up by its value number, and the slider gets
        // 0.1, its minimum, when the record holds none.
        c.value = r.eqValue(*stage.qNumber).value_or(0.1);
    } else {
        c.min = -20, c.max = 20, c.step = 1;
        c.conversionCode = QStringLiteral("ValToStr_140");
        c.value = r.*stage.gainField;
    }
    return c;
}

EQSliderWidget::Config volumeConfig(double value) {
    EQSliderWidget::Config c;
    c.alignment = EQSliderAlignment::LeftAndRight;
    c.width = 450;
    c.height = 30;
    c.fontSize = 15;
    c.backgroundColor = QColor(0xFF333333u);
    c.min = 0, c.max = 100, c.step = 1;
    c.conversionCode = QStringLiteral("ValToStr_021");
    c.value = value;
    return c;
}

// Whether a slider shows `value` and was last given it: a slider the user holds shows the drag
// and must still be given the pedal's value, to show it when the user lets go.
bool shows(const EQSliderWidget* slider, double value) {
    return slider->value() == value && slider->config().value == value;
}

}  // namespace

RvEQSettingBody::RvEQSettingBody(RvGlobalSettingWindow& window)
    : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("RvEQSettingBody"));
    setMaximumSize(680, 640);
    // Every control reads and writes through the window's record, so a missing one is replaced
    // with a default record before anything is built.
    if (!window_.globalEQModel) {
        qDebug().noquote() << "Global EQ: no record given, showing the defaults";
        window_.globalEQModel = std::make_shared<RvGlobalEQModel>();
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildTopRow());
    graph_ = new RvEQGraph(this);
    column->addWidget(graph_, 0, Qt::AlignHCenter);
    column->addWidget(buildSliderPanel(), 0, Qt::AlignHCenter);
    column->addStretch(1);

    // A click anywhere first takes the focus from a field being typed in, so that it commits.
    focusSink_ = new QWidget(this);
    focusSink_->setObjectName(QStringLiteral("eqFocusSink"));
    focusSink_->setFocusPolicy(Qt::StrongFocus);
    focusSink_->setFixedSize(0, 0);
    // Installed on the whole application because presses arrive at the child widgets, not at the
    // page; the destructor removes it.
    qApp->installEventFilter(this);

    connect(graph_, &RvEQGraph::pointMoved, this,
            [this](int stage, QPointF t) { setGlobalEQValue(stage, t, false); });
    connect(graph_, &RvEQGraph::pointDropped, this,
            [this](int stage, QPointF t) { setGlobalEQValue(stage, t, true); });
    // A record from the pedal goes through the same refresh as a local change.
    connect(&window_, &RvGlobalSettingWindow::dataChanged, this, &RvEQSettingBody::refresh);
    retranslate();
    // The titles are set before the first refresh, which also places the points for the starting
    // record.
    refresh();
}

RvEQSettingBody::~RvEQSettingBody() {
    qApp->removeEventFilter(this);
}

RvGlobalEQModel& RvEQSettingBody::record() {
    // The window replaces its record whenever the main window sends a newer one.
    return *window_.globalEQModel;
}

QWidget* RvEQSettingBody::buildTopRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The overall switch writes and sends only that value; nothing else on the page depends on it,
    // so there is no refresh here.
    switch_ = GlobalWidgets::getSwitchBtn(
        QStringLiteral("ON/OFF"), record().globalEQSwitch == 1,
        [this](bool on) { record().setEQSwitch(on ? 1 : 0, true); }, 140, 60);
    switch_->setParent(row);
    layout->addWidget(switch_);
    volume_ = new EQSliderWidget(volumeConfig(record().globalEQVolume), row);
    volume_->setObjectName(QStringLiteral("eqVolume"));
    volume_->slider()->setObjectName(QStringLiteral("track"));
    // The volume changes nothing else on the page.
    connect(volume_, &EQSliderWidget::changed, this,
            [this](double v) { record().setEQValue(kEqVolumeNumber, v, true); });
    layout->addWidget(volume_, 1);
    return row;
}

QWidget* RvEQSettingBody::buildSliderPanel() {
    auto* panel = new EqPanelFrame(this);
    panel->setObjectName(QStringLiteral("eqSliderPanel"));
    // 220 high: a title row and then the frequency, Q and gain rows.
    panel->setFixedSize(646, 4 * kPanelRow);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setHorizontalSpacing(kColumnGap);
    grid->setVerticalSpacing(0);
    for (int row = 0; row < 4; ++row) grid->setRowMinimumHeight(row, kPanelRow);
    for (int which = 0; which < 3; ++which) {
        rowTitles_[which] = panelText(panel);
        // Row titles take column 0 of rows 1 to 3; stage n's column is n + 1.
        grid->addWidget(rowTitles_[which], which + 1, 0);
    }
    grid->setColumnStretch(0, 1);
    for (int stage = 0; stage < 6; ++stage) {
        const EqStage& s = eqStages()[stage];
        stageTitles_[stage] = panelText(panel);
        stageTitles_[stage]->setFixedWidth(kColumnWidth);
        grid->addWidget(stageTitles_[stage], 0, stage + 1);
        for (int which = 0; which < 3; ++which) {
            // The cuts get only a frequency slider, so their Q and gain cells stay empty and their
            // sliders_ entries stay null.
            if (which > 0 && !s.isBand()) continue;
            auto* slider = new EQSliderWidget(stageSliderConfig(s, which, record()), panel);
            slider->setObjectName(QStringLiteral("eqStage%1Slider%2").arg(stage).arg(which));
            slider->slider()->setObjectName(QStringLiteral("track"));
            // Each slider's value number is fixed here; for example band 2's gain slider sends
            // number 14.
            const int number = which == 0 ? s.freqNumber : which == 1 ? *s.qNumber : *s.gainNumber;
            connect(slider, &EQSliderWidget::changed, this,
                    [this, number](double v) { setStageValue(number, v); });
            sliders_[stage][which] = slider;
            grid->addWidget(slider, which + 1, stage + 1, Qt::AlignCenter);
        }
    }
    return panel;
}

void RvEQSettingBody::setStageValue(int number, double value) {
    record().setEQValue(number, value, true);
    // The curve, the points and the other sliders follow at once.
    refresh();
}

void RvEQSettingBody::setGlobalEQValue(int stage, QPointF t, bool send) {
    // Stage numbers outside 0 to 5 come from no point and are ignored.
    if (stage < 0 || stage >= 6) return;
    const EqStage& s = eqStages()[stage];
    // Example: a band dropped at x 302.6, y 104 gives 20 * 10^(3 * 302.6 / 605.2), about 632 Hz,
    // and 20 - 104 / 208 * 40 = 0 dB.
    const double hz = EqPointMapping::frequencyForX(t.x());
    record().setEQValue(s.freqNumber, hz, send);
    // A cut's y is ignored; it has no gain.
    if (s.isBand()) record().setEQValue(*s.gainNumber, EqPointMapping::gainForY(t.y()), send);
    refresh();
}

void RvEQSettingBody::refresh() {
    const RvGlobalEQModel& r = record();
    switch_->apply(r.globalEQSwitch == 1);
    // The slider is given the record's value unless it already shows it and was last given it. A
    // slider held at 40 while the record says 30 is given 30, so it shows 30 when the user lets
    // go.
    if (!shows(volume_, r.globalEQVolume)) {
        EQSliderWidget::Config volume = volume_->config();
        volume.value = r.globalEQVolume;
        volume_->apply(volume);
    }
    // A drag step changes one stage: the sliders that would show what they show already are
    // left as they are, which keeps a step from restyling and repainting all fourteen.
    for (int stage = 0; stage < 6; ++stage)
        for (int which = 0; which < 3; ++which)
            if (EQSliderWidget* slider = sliders_[stage][which]) {
                const EQSliderWidget::Config next = stageSliderConfig(eqStages()[stage], which, r);
                const EQSliderWidget::Config& now = slider->config();
                // Skipped only when the value and the on state are both unchanged.
                if (shows(slider, next.value) && next.operation == now.operation) continue;
                slider->apply(next);
            }
    // The graph shares ownership of the record, so it keeps the one it draws even if the window
    // replaces its own.
    graph_->showRecord(window_.globalEQModel);
}

void RvEQSettingBody::retranslate() {
    const char* rows[] = {"Freq", "Q", "Gain"};
    for (int which = 0; which < 3; ++which)
        rowTitles_[which]->setText(rvTr(QLatin1String(rows[which])));
    for (int stage = 0; stage < 6; ++stage)
        stageTitles_[stage]->setText(rvTr(QLatin1String(eqStages()[stage].title)));
}

bool RvEQSettingBody::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on widgets inside this page count; the filter sees the whole application's
    // events.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched))) {
        QWidget* focused = QApplication::focusWidget();
        // Focus moves only when another widget inside the page has it. A press on the focused
        // field keeps the focus, so clicking inside a field being typed in does not commit it.
        if (focused && focused != watched && isAncestorOf(focused)) focusSink_->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void RvEQSettingBody::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
