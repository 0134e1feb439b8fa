/*
 * Implements the equaliser slider control: a custom-painted track and a filtered text field kept
 * in step with one stored value. apply copies the owner's config, repairs the range, derives the
 * precision from the step's text, then pushes range, look, value and input rules to both children
 * and lays them out. Drags, wheel notches and committed text each become a clamped, rounded
 * value_, which showValue writes to track and field around the `changed` signal. dragging_ runs
 * from an accepted press until release, and during it apply lets the track decide the value.
 */
#include "widgets/eq_slider/eq_slider_widget.h"

#include "common/conversion/number_text.h"
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/sliders/slider_row.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Thumb-side fill when drags are allowed; kActiveDisabled replaces it when they are not, and
// kTextInoperable colours the field text when operation is off.
const QColor kActive(0xFFFFC34Cu);
const QColor kActiveDisabled(0xFF735A27u);
const QColor kAccent(0xFFF4B755u);
const QColor kText(0xFFCCCCCCu);
const QColor kTextInoperable(0xFF666666u);
// Room the control keeps on each side of its slider area (the area is 6 narrower).
constexpr double kSideRoom = 3;
constexpr double kTrackHeight = 4;
constexpr double kProgressTrackHeight = 10;
constexpr double kThumbRadius = 5;
constexpr double kDotRadius = 2;
constexpr double kOverlayRadius = 8;
}  // namespace

// The slider's look. Its widget reaches kSideRoom past the slider area on each side, so that
// the thumb is whole at both ends; the track spans the area less its corner radius on each side.
class EqSliderTrack : public RealSliderBase {
public:
    using RealSliderBase::RealSliderBase;

    void setLook(bool progress, bool active, QColor background, QColor line) {
        progress_ = progress;
        active_ = active;
        background_ = background;
        line_ = line;
        update();
    }
    double trackHeight() const { return progress_ ? kProgressTrackHeight : kTrackHeight; }
    double radius() const { return trackHeight() > 10 ? 4 : 2; }
    // The slider area in this widget's coordinates.
    QRectF area() const { return QRectF(rect()).adjusted(kSideRoom, 0, -kSideRoom, 0); }

protected:
    // The half width the base is told the thumb has: kSideRoom plus the corner radius, so 5 with a
    // radius of 2.
    double thumbHalfWidth() const override { return kSideRoom + radius(); }

    void paintSlider(QPainter& painter) override {
        const QRectF span = trackSpan();
        const double h = trackHeight();
        const double r = radius();
        const double cy = height() / 2.0;
        const double thumbX = xFor(value());
        painter.setPen(Qt::NoPen);

        // Progress form adds a 1-wide border inset by half a pixel so the pen stays inside area();
        // the fill then uses line_ and no thumb is drawn.
        if (progress_) {
            painter.setPen(QPen(line_, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.setPen(Qt::NoPen);
        }
        // Beyond the thumb, then before it, drawn one pixel taller above and below.
        painter.setBrush(background_);
        // The background piece runs from the thumb centre to the span's right end; the filled
        // piece drawn next covers the part left of the thumb.
        painter.drawRoundedRect(QRectF(thumbX, cy - h / 2, span.right() - thumbX, h), r, r);
        const QColor filled = progress_ ? line_ : (active_ ? kActive : kActiveDisabled);
        painter.setBrush(filled);
        // At the minimum the thumb sits on span.left(), so the zero-width filled piece is skipped.
        if (thumbX > span.left())
            painter.drawRoundedRect(
                QRectF(span.left(), cy - h / 2 - 1, thumbX - span.left(), h + 2), r, r);
        if (progress_) return;

        const QPointF centre(thumbX, cy);
        // The larger accent halo shows only while dragging with drags allowed; the white thumb and
        // centre dot go on top.
        if (isDragging() && active_) {
            painter.setBrush(kAccent);
            painter.drawEllipse(centre, kOverlayRadius, kOverlayRadius);
        }
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, kThumbRadius, kThumbRadius);
        painter.setBrush(kAccent);
        painter.drawEllipse(centre, kDotRadius, kDotRadius);
    }

private:
    bool progress_ = false;
    bool active_ = true;
    QColor background_;
    QColor line_;
};

EQSliderWidget::EQSliderWidget(const Config& config, QWidget* parent) : QWidget(parent) {
    track_ = new EqSliderTrack(this);
    track_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    track_->setMinimumHeight(0);
    field_ = new FilteredLineEdit(this);
    field_->setAlignment(Qt::AlignCenter);
    // A drag runs through onPressed, onPosition and onReleased; keptValueReleased hands over a
    // value the track held back during the drag.
    connect(track_, &RealSliderBase::dragStarted, this, &EQSliderWidget::onPressed);
    connect(track_, &RealSliderBase::positionReported, this, &EQSliderWidget::onPosition);
    connect(track_, &RealSliderBase::keptValueReleased, this, [this](double value) {
        value_ = value;
        showValue();
    });
    connect(track_, &RealSliderBase::dragFinished, this, &EQSliderWidget::onReleased);
    // Any value this control sends tells the track to drop its kept value, so an owner value from
    // mid-drag does not override the user's later change.
    connect(this, &EQSliderWidget::changed, track_, &RealSliderBase::dropKeptValue);
    connect(field_, &FilteredLineEdit::committed, this, &EQSliderWidget::onCommitted);
    apply(config);
}

QWidget* EQSliderWidget::slider() const {
    return track_;
}

bool EQSliderWidget::canDrag() const {
    // Drags need both operation and enabled and never happen in progress form; typing needs only
    // one of the two.
    return !config_.isProgress && config_.operation && config_.enabled;
}

bool EQSliderWidget::canType() const {
    return !config_.isProgress && (config_.operation || config_.enabled);
}

double EQSliderWidget::dragValue(double position, double min, double max, int precision) {
    // std::max(min, max) keeps the upper bound at or above min, as std::clamp requires; e.g.
    // position 150 in range 0 to 100 becomes 100 before rounding.
    return roundedTo(std::clamp(position, min, std::max(min, max)), precision);
}

double EQSliderWidget::typedValue(double number, double min, double max, int precision) {
    // A number past either end returns that end unrounded; only in-range numbers are rounded to
    // precision.
    if (number < min) return min;
    if (number > max) return max;
    return roundedTo(number, precision);
}

int EQSliderWidget::inputLength(double max) {
    return int(decimalText(max).size());
}

QString EQSliderWidget::displayText(double value) const {
    return getControlsConversionValue(config_.conversionCode, value, precision_) + config_.symbol;
}

void EQSliderWidget::apply(const Config& config) {
    config_ = config;
    // Written as a negation so a NaN max, as well as one below min, collapses the range to min.
    if (!(config_.max >= config_.min)) config_.max = config_.min;
    // The decimals kept come from the step's text, e.g. a step of 0.1 keeps one.
    precision_ = getValuePrecision(decimalText(config_.step));
    // The drag the user is making wins over a refresh until the user lets go; a value that is
    // no number shows the minimum rather than "nan".
    const double given = std::isfinite(config.value) ? config.value : config_.min;
    // During a drag the track chooses between the dragged value and the given one, so a refresh
    // does not move the thumb under the user.
    value_ = dragging_ ? track_->ownerValue(value_, given) : given;

    track_->setRange(config_.min, config_.max);
    // canDrag() becomes the track's active flag, which picks the bright or dimmed fill and allows
    // the halo.
    track_->setLook(config_.isProgress, canDrag(), config_.backgroundColor, config_.lineColor);
    track_->setValue(value_);
    track_->setCursor(canDrag() ? Qt::PointingHandCursor : Qt::ArrowCursor);

    setFieldLook(field_, config_.operation ? kText : kTextInoperable,
                 std::max(1, int(std::lround(config_.fontSize))));
    field_->setAlignment(Qt::AlignCenter);
    field_->setMaxInputLength(inputLength(config_.max));
    // Read-only, no focus and mouse-transparent together keep a field that cannot take typing from
    // getting focus or clicks.
    field_->setReadOnly(!canType());
    field_->setFocusPolicy(canType() ? Qt::StrongFocus : Qt::NoFocus);
    field_->setAttribute(Qt::WA_TransparentForMouseEvents, !canType());
    if (!canType() && field_->hasFocus()) field_->clearFocus();
    // Text being typed stays unless typing is no longer allowed, in which case the value
    // overwrites it.
    if (!field_->isEditing() || !canType()) showValue();
    layOut();
}

void EQSliderWidget::layOut() {
    const double w = config_.width;
    const bool column = config_.alignment == EQSliderAlignment::UpAndDown;
    // The field is its font's line height plus 4.
    const int fieldHeight = field_->fontMetrics().height() + 4;
    QSizeF area;
    QSizeF fieldSize;
    if (column) {
        // Column form: the area takes the width less 6 and half the height, the field the full
        // width; e.g. width 80, height 34 gives a 74 x 17 area.
        area = QSizeF(w - 6, config_.height / 2);
        fieldSize = QSizeF(w, fieldHeight);
    } else {
        // Row form: the area takes 80% of the width less 6, the field a fifth, no taller than the
        // control; e.g. width 80 gives 58 and 16.
        area = QSizeF(0.8 * w - 6, config_.height);
        fieldSize = QSizeF(w / 5, std::min<double>(fieldHeight, config_.height));
    }
    // A negative sizeBoxHeight counts as no gap.
    const double gap = std::max(0.0, config_.sizeBoxHeight);
    const QSizeF content = column ? QSizeF(std::max(area.width(), fieldSize.width()),
                                           area.height() + gap + fieldSize.height())
                                  : QSizeF(area.width() + gap + fieldSize.width(),
                                           std::max(area.height(), fieldSize.height()));
    // The control is at least width x height, growing and rounding up when content needs more;
    // e.g. area 17 plus field 20 makes a 34-high column 37 high.
    const QSize total(int(std::ceil(std::max(w, content.width()))),
                      int(std::ceil(std::max(config_.height, content.height()))));
    setFixedSize(total);
    const double left = (total.width() - content.width()) / 2;
    const double top = (total.height() - content.height()) / 2;
    QRectF areaRect;
    QRectF fieldRect;
    if (column) {
        // In column form each part is centred across the full width by itself; left is used only
        // in row form.
        areaRect = QRectF(QPointF((total.width() - area.width()) / 2, top), area);
        fieldRect = QRectF(
            QPointF((total.width() - fieldSize.width()) / 2, top + area.height() + gap), fieldSize);
    } else {
        areaRect = QRectF(QPointF(left, (total.height() - area.height()) / 2), area);
        fieldRect =
            QRectF(QPointF(left + area.width() + gap, (total.height() - fieldSize.height()) / 2),
                   fieldSize);
    }
    // The track widget is kSideRoom wider on each side than the area, which EqSliderTrack::area()
    // takes back off.
    track_->setGeometry(areaRect.adjusted(-kSideRoom, 0, kSideRoom, 0).toAlignedRect());
    field_->setGeometry(fieldRect.toAlignedRect());
}

void EQSliderWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The track repaints on every resize of the control, even when its own geometry is unchanged.
    track_->update();
}

void EQSliderWidget::showValue() {
    track_->setValue(value_);
    const QString valueText =
        getControlsConversionValue(config_.conversionCode, value_, precision_);
    field_->setProgramText(valueText + config_.symbol);
    // The cursor lands at the end of the number, before the appended symbol.
    field_->setCursorPosition(int(valueText.size()));
}

void EQSliderWidget::onPressed() {
    // pointer(true) is sent for every press, even when drags are not allowed.
    emit pointer(true, value_, config_.index);
    if (!canDrag()) return;
    dragging_ = true;
    // Leaving the field commits what was typed before the drag moves the value.
    if (field_->hasFocus() || field_->isEditing()) field_->clearFocus();
}

void EQSliderWidget::onPosition(double position) {
    // Positions without an accepted press, or after apply turned drags off, are ignored.
    if (!dragging_ || !canDrag()) return;
    value_ = dragValue(position, config_.min, config_.max, precision_);
    showValue();
    emit changed(value_);
}

void EQSliderWidget::onReleased() {
    // Cleared on every release, and the track repainted so the halo disappears.
    dragging_ = false;
    track_->update();
    emit pointer(false, value_, config_.index);
}

void EQSliderWidget::onCommitted() {
    if (!canType()) return;
    const QString text = field_->text();
    // parseDecimalText decides whether the field holds a number at all before the conversion reads
    // it.
    if (!parseDecimalText(text)) {
        // Nothing readable was typed: the value stays and nothing is sent.
        showValue();
        return;
    }
    // The conversion turns the shown text back into a stored number, which typedValue then limits;
    // e.g. 150 in range 0 to 100 sends 100.
    const double number = getControlsConversionValueNumber(config_.conversionCode, text);
    value_ = typedValue(number, config_.min, config_.max, precision_);
    emit changed(value_);
    showValue();
}

void EQSliderWidget::wheelEvent(QWheelEvent* event) {
    if (!canDrag()) {
        // Ignored so the wheel event can go on to the parent when this control cannot be dragged.
        event->ignore();
        return;
    }
    const int notches = notches_.take(event);
    // When take yields no whole notch, nothing changes and nothing is sent.
    if (notches == 0) return;
    if (field_->hasFocus() || field_->isEditing()) field_->clearFocus();
    // Each notch applies one wheelNotch step of plus or minus 120, the delta of a standard wheel
    // notch, starting from the current value.
    for (int i = 0; i < std::abs(notches); ++i)
        value_ = RvAlgorithmSlider::wheelNotch(value_, config_.min, config_.max, config_.step,
                                               notches > 0 ? 120.0 : -120.0);
    // The stepped value is then clamped to the range and rounded to precision like a drag
    // position.
    value_ = dragValue(value_, config_.min, config_.max, precision_);
    showValue();
    emit changed(value_);
}
