/*
 * Draws the progress alert's bar by hand. setValue clamps the percent and repaints only when it
 * changes; paintEvent fills the rounded track in proportion to the value and writes valueText
 * centred in the lower half.
 */
#include "rv_components/alerts/progress_alert_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "common/conversion/value_conversion.h"
#include "widgets/common/shared_text_size.h"

namespace {
const QColor kLine(0xF4, 0xB7, 0x55);
const QColor kBackground(0x21, 0x22, 0x25);
const QColor kText(0xCC, 0xCC, 0xCC);
constexpr int kTrack = 10;
}  // namespace

ProgressAlertBar::ProgressAlertBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressBar"));
    setFixedSize(300, 40);
    // Clicks pass through to the card beneath; the bar never reacts to the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(12));
    setFont(f);
}

void ProgressAlertBar::setValue(double percent) {
    if (!std::isfinite(percent)) percent = 0;
    percent = std::clamp(percent, 0.0, 100.0);
    // Equal values are skipped, so a job reporting the same percent again causes no repaint.
    if (percent == value_) return;
    value_ = percent;
    update();
}

QString ProgressAlertBar::valueText() const {
    // Step 1: whole percents.
    return getControlsConversionValue(QStringLiteral("ValToStr_000000"), std::round(value_), 0) +
           QLatin1Char('%');
}

void ProgressAlertBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The slider above (its half of the height), the value below.
    const QRectF area(3, 0, width() - 6, height() / 2.0);
    const QRectF track(area.left() + 0.5, area.center().y() - kTrack / 2.0, area.width() - 1,
                       kTrack);
    QPainterPath frame;
    frame.addRoundedRect(track, 4, 4);
    p.fillPath(frame, kBackground);
    p.save();
    p.setClipPath(frame);
    // The fill width scales with value_: the track is 293 wide (300 less 6 of margin, less 1), so
    // 50 fills 146.5. Clipping to the rounded frame keeps the square end of the fill inside the
    // corners.
    p.fillRect(QRectF(track.left(), track.top(), track.width() * value_ / 100.0, track.height()),
               kLine);
    p.restore();
    p.setPen(QPen(kLine, 1));
    p.drawPath(frame);
    p.setPen(kText);
    p.drawText(QRectF(0, height() / 2.0, width(), height() / 2.0), Qt::AlignCenter, valueText());
}
