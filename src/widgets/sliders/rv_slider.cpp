#include "widgets/sliders/rv_slider.h"

#include "common/common/rv_progress_color.h"
#include "common/conversion/number_text.h"
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/sliders/slider_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The whole-number slider's look: an amber gradient with a rounded left end up to the round
// thumb, the track colour with a thin dark outline beyond it, and an amber halo while pressed.
class RvSliderTrack : public RealSliderBase {
public:
    // Rows lower than the kit's usual 24 (the drum strip's two of 20) hold the whole thumb:
    // the track needs no more height than the thumb, so it never hangs out of its row.
    explicit RvSliderTrack(QWidget* parent) : RealSliderBase(parent) {
        setMinimumHeight(RvSlider::kThumbDiameter);
    }
    void setTrackColour(const QColor& colour) {
        trackColour_ = colour;
        update();
    }

protected:
    double thumbHalfWidth() const override { return kThumbRadius; }
    void paintSlider(QPainter& painter) override {
        const QRectF span = trackSpan();
        const double h = 4;
        const QRectF track(span.left(), (height() - h) / 2.0, span.width(), h);
        const double thumbX = xFor(value());
        const QPointF centre(thumbX, height() / 2.0);

        painter.setPen(QPen(QColor(0xFF1A1A1Au), 0.5));
        painter.setBrush(trackColour_);
        painter.drawRect(QRectF(thumbX, track.top(), track.right() - thumbX, h));

        QPainterPath active;
        active.addRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left() + h / 2, h),
                              h / 2, h / 2);
        QLinearGradient gradient(track.topLeft(), QPointF(thumbX, track.top()));
        gradient.setColorAt(0, QColor(0xFF735A27u));
        gradient.setColorAt(1, QColor(0xFFFFC34Cu));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(active);

        if (isDragging()) {
            painter.setBrush(QColor(0xFFF4B755u));
            painter.drawEllipse(centre, 8, 8);
        }
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, kThumbRadius, kThumbRadius);
    }

private:
    static constexpr double kThumbRadius = RvSlider::kThumbDiameter / 2.0;
    QColor trackColour_ = Qt::transparent;
};

RvSlider::RvSlider(const Config& config, QWidget* parent) : QWidget(parent) {
    title_ = makeRowTitle(this, 80, 12);
    track_ = new RvSliderTrack(this);
    field_ = new FilteredLineEdit(this);
    field_->setAlignment(Qt::AlignCenter);
    layOutSliderRow(this, title_, track_, field_, 8);

    connect(track_, &RealSliderBase::dragStarted, this, [this] { lastDragReport_.reset(); });
    connect(track_, &RealSliderBase::positionReported, this, &RvSlider::onPosition);
    connect(track_, &RealSliderBase::keptValueReleased, this, [this](double value) {
        value_ = guarded(value);
        showValue(false);
    });
    connect(track_, &RealSliderBase::dragFinished, this, [this] { track_->update(); });
    connect(this, &RvSlider::changed, track_, &RealSliderBase::dropKeptValue);
    connect(field_, &FilteredLineEdit::committed, this, &RvSlider::onCommitted);
    apply(config);
}

QWidget* RvSlider::slider() const {
    return track_;
}
bool RvSlider::isDragging() const {
    return track_->isDragging();
}

QString RvSlider::displayText(double value) const {
    return getControlsConversionValue(config_.conversionCode, value, -1);
}

double RvSlider::guarded(double value) const {
    if (!std::isfinite(value) || value < config_.min || value > config_.max) return config_.min;
    return value;
}

double RvSlider::wholeInRange(double value, double min, double max) {
    const double whole = std::round(value);
    return whole >= min && whole <= max ? whole : std::clamp(value, min, max);
}

std::optional<double> RvSlider::wheelStep(double value, double min, double max, int direction) {
    if (direction > 0 && value >= max) return std::nullopt;
    if (direction < 0 && value <= min) return std::nullopt;
    // A fractional value or end (an expression range) must not step past the range.
    return wholeInRange(std::clamp(value + direction, min, max), min, max);
}

void RvSlider::apply(const Config& config) {
    config_ = config;
    if (!(config_.max >= config_.min)) config_.max = config_.min;
    value_ = guarded(track_->ownerValue(value_, config.value));

    title_->setVisible(config_.title.has_value());
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->itemAt(1)->spacerItem()->changeSize(config_.title ? 8 : 0, 0);
    row->invalidate();
    if (config_.title) setElidedTitle(title_, *config_.title);

    track_->setTrackColour(config_.trackColor.value_or(Qt::transparent));
    track_->setRange(config_.min, config_.max);
    track_->setValue(value_);
    field_->setFixedWidth(config_.conversionCode == QStringLiteral("ValToStr_021") ? 30 : 64);
    setFieldLook(field_, config_.textColor, 12);
    field_->setMaxInputLength(sliderInputLength(config_.min, config_.max, -1));
    if (!field_->isEditing()) field_->setProgramText(displayText(value_));
}

void RvSlider::showValue(bool plainNumber) {
    track_->setValue(value_);
    // A drag or a turn of the wheel over text the user typed shows the bare number; otherwise
    // the field shows the display text.
    if (plainNumber && field_->isEditing())
        field_->setProgramText(QString::number(std::round(value_), 'f', 0));
    else
        field_->setProgramText(displayText(value_));
}

void RvSlider::onPosition(double position) {
    // The value sent is the whole number shown, once per change during a drag.
    const double next = wholeInRange(position, config_.min, config_.max);
    value_ = next;
    showValue(true);
    if (lastDragReport_ && *lastDragReport_ == next) return;
    lastDragReport_ = next;
    emit changed(next);
}

void RvSlider::dropTypedText() {
    if (field_->isEditing()) showValue(false);
}

void RvSlider::onCommitted() {
    if (typedTargetStands_ && !typedTargetStands_()) {
        showValue(false);
        return;
    }
    const QString text = field_->text().trimmed();
    // An empty field stands for 0; anything else must be a whole number.
    const std::optional<qint64> typed = text.isEmpty() ? 0 : parseIntegerText(text);
    if (!typed) {
        // Not a whole number: the value stays and nothing is sent.
        showValue(false);
        return;
    }
    value_ = std::clamp(double(*typed), config_.min, config_.max);
    showValue(false);
    emit changed(value_);
}

void RvSlider::wheelEvent(QWheelEvent* event) {
    const int notches = notches_.take(event);
    if (notches == 0) return;
    bool moved = false;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (auto next = wheelStep(value_, config_.min, config_.max, notches > 0 ? 1 : -1)) {
            value_ = *next;
            moved = true;
        }
    }
    showValue(true);
    if (moved) emit changed(value_);
}
