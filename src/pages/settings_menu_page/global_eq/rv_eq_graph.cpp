/*
 * Draws the Global EQ graph and owns its six drag points. The constructor makes the points, all
 * hidden. showRecord keeps the record and places and shows the points of the stages that are on.
 * paintEvent draws a cached background pixmap and then the record's curve over it; the pixmap is
 * rebuilt only when it is missing or the pixel ratio has changed. Drags are not handled here: each
 * point's moved and ended signals are forwarded as pointMoved and pointDropped, and the page turns
 * them into values and calls showRecord again.
 */
#include "pages/settings_menu_page/global_eq/rv_eq_graph.h"

#include "model/records/rv_global_eq_model.h"
#include "pages/settings_menu_page/global_eq/eq_stages.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/drag_move_box/drag_move_box.h"
#include "widgets/eq_painter/rv_global_eq_painter.h"

#include <QPainter>

#include <cmath>

namespace {

// The curve's rectangle in the graph.
const QRectF kCurveArea(42.16, 7.04, 608.6, 243.2);
// The drag areas: a 20-high strip for the cuts and the band area, both centred in the top 272.
const QRectF kCutStrip(34, 126, 625.6, 20);
const QRectF kBandArea(34, 22.4, 625.6, 227.2);

// The axis labels, with the gaps that place them on the grid picture.
struct AxisLabel {
    const char* text;
    double gapBefore;
};
// Labels are stacked from the top: a label's top is every earlier gap and label height added up,
// so "20" sits at 0 + 19.84 + 1 = 20.84.
constexpr std::array<AxisLabel, 11> kGainLabels{{{"25", 0},
                                                 {"20", 1},
                                                 {"15", 5},
                                                 {"10", 5},
                                                 {"5", 6},
                                                 {"0", 6},
                                                 {"-5", 5},
                                                 {"-10", 4},
                                                 {"-15", 5},
                                                 {"-20", 6},
                                                 {"-25", 4}}};
// Frequency labels run left to right the same way, each 40.8 wide: "50" starts at 22 + 40.8 + 40 =
// 102.8.
constexpr std::array<AxisLabel, 10> kFrequencyLabels{{{"20", 22},
                                                      {"50", 40},
                                                      {"100", 22},
                                                      {"200", 22},
                                                      {"500", 40},
                                                      {"1.0k", 20},
                                                      {"2.0k", 20},
                                                      {"5.0k", 40},
                                                      {"10.0k", 20},
                                                      {"20.0k", 0}}};
constexpr double kLabelWidth = 40.8;
constexpr double kGainLabelHeight = 19.84;
constexpr double kFrequencyLabelTop = 268.8;
constexpr double kFrequencyLabelHeight = 20;

}  // namespace

RvEQGraph::RvEQGraph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eqGraph"));
    setFixedSize(int(std::ceil(kWidth)), int(std::ceil(kHeight)));
    // The background picture covers the whole graph, so nothing under it is repainted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Cut points first, so that the band points lie over them where they meet.
    for (int stage : {0, 5, 1, 2, 3, 4}) {
        const EqStage& s = eqStages()[stage];
        // Each point gets its stage index and the area it may move in. A band may move over the
        // whole band area; a cut gets the strip, which is only as high as the 20-high point.
        auto* point = new DragMoveBox(assetPixmap(QLatin1String(s.picture)), QSize(20, 20), stage,
                                      this, s.isBand() ? kBandArea : kCutStrip);
        point->setObjectName(QStringLiteral("eqPoint%1").arg(stage));
        // Hidden until showRecord finds its stage switched on.
        point->hide();
        // Signal-to-signal connections: the stage and translation reach the graph's signals
        // unchanged.
        connect(point, &DragMoveBox::moved, this, &RvEQGraph::pointMoved);
        connect(point, &DragMoveBox::ended, this, &RvEQGraph::pointDropped);
        points_[stage] = point;
    }
}

void RvEQGraph::showRecord(std::shared_ptr<const RvGlobalEQModel> record) {
    record_ = std::move(record);
    for (int stage = 0; stage < 6; ++stage) {
        const EqStage& s = eqStages()[stage];
        DragMoveBox* point = points_[stage];
        // With no record every point is hidden. A point being dragged is not repositioned, so a
        // record arriving mid-drag does not move it under the pointer.
        const bool on = record_ && s.isOn(*record_);
        point->setVisible(on);
        if (!on || point->isDragging()) continue;
        const double x = EqPointMapping::xForFrequency((*record_).*s.freqField);
        // A cut's point stays at y 0 of its strip; only its frequency moves it.
        const double y = s.isBand() ? EqPointMapping::yForGain((*record_).*s.gainField) : 0;
        point->setPosition(QPointF(x, y));
    }
    // Repaints the curve for the new record.
    update();
}

void RvEQGraph::paintBackground() {
    // The grid and the labels never change: they are drawn once for the screen, since the
    // graph repaints at every drag step.
    const qreal ratio = devicePixelRatioF();
    const QRectF whole(0, 0, kWidth, kHeight);
    // Sized in device pixels, plus one on each axis because toSize rounds the fractional size
    // 673.2 x 285.6 times the ratio, which could otherwise end short of the widget's edge.
    background_ = QPixmap((whole.size() * ratio).toSize() + QSize(1, 1));
    background_.setDevicePixelRatio(ratio);
    // Filled first, so the area stays opaque even if the grid picture fails to load.
    background_.fill(QColor(0xFF111111u));
    QPainter painter(&background_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap grid = assetPixmap(QStringLiteral("assets/image/global/globalEQ.png"));
    if (!grid.isNull()) painter.drawPixmap(whole, grid, QRectF(grid.rect()));

    QFont font = this->font();
    font.setPixelSize(SharedTextSize::of(13));
    painter.setFont(font);
    painter.setPen(QColor(0xFF666666u));
    double top = 0;
    for (const AxisLabel& label : kGainLabels) {
        top += label.gapBefore;
        painter.drawText(QRectF(0, top, kLabelWidth, kGainLabelHeight), Qt::AlignCenter,
                         QLatin1String(label.text));
        top += kGainLabelHeight;
    }
    double left = 0;
    for (const AxisLabel& label : kFrequencyLabels) {
        left += label.gapBefore;
        painter.drawText(QRectF(left, kFrequencyLabelTop, kLabelWidth, kFrequencyLabelHeight),
                         Qt::AlignCenter, QLatin1String(label.text));
        left += kLabelWidth;
    }
}

void RvEQGraph::paintEvent(QPaintEvent*) {
    // A move to a screen with another pixel ratio redraws the cached background at that ratio.
    if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatioF())
        paintBackground();
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), background_);
    // With no record, only the background is shown.
    if (!record_) return;
    // The curve painter draws from (0, 0) in its own width and height, so the painter is moved to
    // the curve's corner first.
    painter.translate(kCurveArea.topLeft());
    RvGlobalEQPainter(kCurveArea.width(), kCurveArea.height(), *record_).paint(painter);
}
