/*
 * Builds one parameter row out of a title, a painted track and a text field, and keeps value_ as
 * the single value both show. Track moves arrive at onPosition, typed text at onCommitted and
 * wheel notches at wheelEvent; each writes value_, calls showValue and may emit changed. apply
 * takes the owner's config without emitting and lets the track choose between the owner's value
 * and the dragged one. Every changed also tells the track to drop a value it was keeping for the
 * end of a drag.
 */
#include "widgets/sliders/rv_algorithm_slider.h"

#include "common/common/rv_progress_color.h"
#include "common/conversion/number_text.h"
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/sliders/slider_row.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The parameter slider's look: a 15 high track filled up to the thumb with the category's
// gradient laid over the whole track, near black beyond it, and a flat white thumb.
class AlgorithmTrack : public RealSliderBase {
public:
    using RealSliderBase::RealSliderBase;
    void setColours(const QList<QColor>& colours) {
        colours_ = colours;
        update();
    }

protected:
    // Half of the 6 wide thumb drawn below.
    double thumbHalfWidth() const override { return 3; }
    // The rounded track is painted twice: first in its base colour, then filled with the gradient
    // but clipped at the thumb, so the gradient spans the whole track while only its part left of
    // the thumb shows.
    void paintSlider(QPainter& painter) override {
        const QRectF span = trackSpan();
        const QRectF track(span.left(), (height() - 15) / 2.0, span.width(), 15);
        const double thumbX = xFor(value());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF080808u));
        painter.drawRoundedRect(track, 3, 3);
        QLinearGradient gradient(track.topLeft(), track.topRight());
        const auto n = colours_.size();
        for (qsizetype i = 0; i < n; ++i)
            gradient.setColorAt(n > 1 ? double(i) / double(n - 1) : 0.0, colours_[i]);
        painter.save();
        painter.setClipRect(QRectF(track.left(), track.top(), thumbX - track.left(), 15));
        painter.setBrush(gradient);
        painter.drawRoundedRect(track, 3, 3);
        painter.restore();
        const QRectF thumb(thumbX - 3, (height() - 20) / 2.0, 6, 20);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(thumb, 1, 1);
        painter.setPen(QPen(QColor(0xFF808080u), 1));
        painter.drawLine(QPointF(thumb.left() + 1, thumb.center().y()),
                         QPointF(thumb.right() - 1, thumb.center().y()));
    }

private:
    QList<QColor> colours_;
};

RvAlgorithmSlider::RvAlgorithmSlider(const Config& config, QWidget* parent) : QWidget(parent) {
    title_ = makeRowTitle(this, 80, 12);
    track_ = new AlgorithmTrack(this);
    field_ = new FilteredLineEdit(this);
    field_->setFixedWidth(80);
    layOutSliderRow(this, title_, track_, field_, 16);

    connect(track_, &RealSliderBase::dragStarted, this, &RvAlgorithmSlider::onDragStarted);
    connect(track_, &RealSliderBase::positionReported, this, &RvAlgorithmSlider::onPosition);
    // The owner's value kept during a drag arrives when the user lets go; it is shown after
    // guarded and not emitted.
    connect(track_, &RealSliderBase::keptValueReleased, this, [this](double value) {
        value_ = guarded(value);
        showValue();
    });
    connect(this, &RvAlgorithmSlider::changed, track_, &RealSliderBase::dropKeptValue);
    connect(field_, &FilteredLineEdit::committed, this, &RvAlgorithmSlider::onCommitted);
    // Called last, once every part exists and is connected.
    apply(config);
}

QWidget* RvAlgorithmSlider::slider() const {
    return track_;
}
bool RvAlgorithmSlider::isDragging() const {
    return track_->isDragging();
}

// Truncated whole steps across the range: 0 to 10 with step 1 gives 10 snap positions, while 0 to
// 100 gives 100, above 11, so 0 for a continuous track. A step that is not positive, an empty
// range or NaN also gives 0.
int RvAlgorithmSlider::divisionsFor(double min, double max, double step) {
    if (!(step > 0) || !(max > min)) return 0;
    const double n = std::trunc((max - min) / step);
    return n <= 11 ? int(n) : 0;
}

double RvAlgorithmSlider::wheelNotch(double value, double min, double max, double step, double x) {
    double next;
    if (max > 300) {
        next = value + 0.01 * (max - min) * std::clamp(x, -10.0, 10.0);
    } else {
        const double c = std::clamp(x, -0.1, 0.1);
        const double change = step > std::abs(c) ? (x >= 0 ? step : -step) : c;
        next = value + change;
    }
    return std::clamp(next, min, std::max(min, max));
}

QString RvAlgorithmSlider::displayText(double value) const {
    return getControlsConversionValue(config_.conversionCode, value, precision_);
}

double RvAlgorithmSlider::guarded(double value) const {
    // A value from outside the range, or no number at all, shows the minimum.
    if (!std::isfinite(value) || value < config_.min || value > config_.max) return config_.min;
    return value;
}

void RvAlgorithmSlider::apply(const Config& config) {
    config_ = config;
    // The negated test also raises a NaN max to min.
    if (!(config_.max >= config_.min)) config_.max = config_.min;
    precision_ = getValuePrecision(decimalText(config_.step));
    // The drag the user is making wins over a refresh until the user lets go.
    value_ = guarded(track_->ownerValue(value_, config.value));

    setElidedTitle(title_, config_.title);
    const QList<QColor> colours = progressColours(config_.moduleName);
    track_->setColours(colours);
    track_->setRange(config_.min, config_.max);
    track_->setDivisions(divisionsFor(config_.min, config_.max, config_.step));
    track_->setValue(value_);

    // The field takes the gradient's last colour, with a fixed colour when the category has none.
    const QColor textColour = colours.isEmpty() ? QColor(0xFFCCCCCCu) : colours.last();
    setFieldLook(field_, textColour, 12);
    field_->setMaxInputLength(sliderInputLength(config_.min, config_.max, precision_));
    // Typed text survives a refresh; only an idle field is rewritten.
    if (!field_->isEditing()) field_->setProgramText(displayText(value_));
}

void RvAlgorithmSlider::showValue() {
    track_->setValue(value_);
    field_->setProgramText(displayText(value_));
}

void RvAlgorithmSlider::onDragStarted() {
    // Leaving the field commits what was typed before the drag moves the value.
    if (field_->hasFocus() || field_->isEditing()) field_->clearFocus();
}

void RvAlgorithmSlider::onPosition(double position) {
    if (field_->hasFocus() || field_->isEditing()) field_->clearFocus();
    const double min = config_.min;
    const double max = config_.max;
    double q = position;
    // Snapping is done here only for a continuous track: min 0, max 10, step 3 and position 9.8
    // round to 9, but 10 is nearer (0.2 against 0.8), so the max that whole steps cannot reach is
    // taken.
    if (track_->divisions() == 0 && config_.step > 0) {
        // Whole steps from the minimum, or the maximum when the pointer is nearer to it, so
        // that a slow drag moves by whole steps and both ends stay reachable.
        q = min + std::round((position - min) / config_.step) * config_.step;
        if (std::abs(max - position) < std::abs(position - q)) q = max;
    }
    const double next = std::clamp(roundedTo(std::clamp(q, min, max), precision_), min, max);
    const double old = value_;
    value_ = next;
    // value_ is already stored, so an unchanged value returns without redrawing.
    if (next == old) return;
    showValue();
    // Compared in step units with a little room, so one step in binary reals still counts.
    const bool wholeStep = std::abs(next - old) >= config_.step * (1 - 1e-9);
    if (wholeStep || next == min || next == max) emit changed(value_);
}

void RvAlgorithmSlider::dropTypedText() {
    // An idle field already shows the value, so only text being edited is replaced.
    if (field_->isEditing()) showValue();
}

void RvAlgorithmSlider::onCommitted() {
    if (typedTargetStands_ && !typedTargetStands_()) {
        showValue();
        return;
    }
    const QString text = field_->text();
    if (!parseDecimalText(text)) {
        // Nothing readable was typed: the value stays and nothing is sent.
        showValue();
        return;
    }
    // Read with the same conversion code the field's text is made with; out-of-range values are
    // pinned to the nearer end, in-range ones rounded to the step's precision, and changed is sent
    // even when the value is unchanged.
    const double v = getControlsConversionValueNumber(config_.conversionCode, text);
    if (v < config_.min)
        value_ = config_.min;
    else if (v > config_.max)
        value_ = config_.max;
    else
        value_ = roundedTo(v, precision_);
    showValue();
    emit changed(value_);
}

void RvAlgorithmSlider::wheelEvent(QWheelEvent* event) {
    // Gives whole notches, 0 while the wheel has not turned a full one; each notch applies
    // wheelNotch once with ±120, then the result is rounded and clamped, and changed is sent for
    // each such batch.
    const int notches = notches_.take(event);
    if (notches == 0) return;
    if (field_->hasFocus() || field_->isEditing()) field_->clearFocus();
    for (int i = 0; i < std::abs(notches); ++i)
        value_ = wheelNotch(value_, config_.min, config_.max, config_.step,
                            notches > 0 ? 120.0 : -120.0);
    value_ = std::clamp(roundedTo(value_, precision_), config_.min, config_.max);
    showValue();
    emit changed(value_);
}
