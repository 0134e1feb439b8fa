/*
 * Draws a spinning ring of fading dots and shows it above a wrapped caption, in a fixed box
 * centred on an overlay route. An endless animation runs from 0 to 1 once per period, and each
 * tick repaints the spinner. The dialog keeps the caption untranslated and sets its translation in
 * retranslate, which the constructor also calls once.
 */
#include "widgets/common/loading_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "common/l10n/rv_translator.h"
#include "widgets/common/shared_text_size.h"

namespace {
constexpr int kDots = 12;
}  // namespace

FadingCircleSpinner::FadingCircleSpinner(int size, int periodMs, QColor color, QWidget* parent)
    : QWidget(parent), color_(color) {
    setFixedSize(size, size);
    turn_.setStartValue(0.0);
    turn_.setEndValue(1.0);
    turn_.setDuration(periodMs);
    // A loop count of -1 repeats the animation until the spinner is destroyed.
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    turn_.start();
}

void FadingCircleSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The phase runs from 0 to 12 over one period; with 1200 ms it passes one dot every 100 ms.
    const qreal phase = turn_.currentValue().toReal() * kDots;
    const qreal radius = width() / 2.0;
    const qreal dot = width() * 0.075;
    for (int i = 0; i < kDots; ++i) {
        // Dot i is brightest when the phase passes it and fades over the next full round.
        const qreal age = std::fmod(phase - i + kDots, qreal(kDots)) / kDots;
        QColor c = color_;
        // With phase 2.5, dot 2 has age 0.5/12 and stays nearly opaque, while dot 3 has age
        // 11.5/12 and is nearly clear.
        c.setAlphaF(float(1.0 - age));
        p.setBrush(c);
        const qreal angle = 2 * M_PI * i / kDots;
        // Angle 0 lies at the top and grows clockwise, and each centre sits one dot radius inside
        // the edge so every dot stays within the widget.
        const QPointF centre(radius + (radius - dot) * std::sin(angle),
                             radius - (radius - dot) * std::cos(angle));
        p.drawEllipse(centre, dot, dot);
    }
}

LoadingDialog::LoadingDialog(QWidget* window, const QString& text)
    : OverlayRoute(window), text_(text) {
    setObjectName(QStringLiteral("loadingDialog"));
    box_ = new QWidget(this);
    box_->setFixedSize(180, 300);
    box_->setObjectName(QStringLiteral("box"));
    box_->setStyleSheet(QStringLiteral("#box { background: transparent; }"));
    auto* spinner = new FadingCircleSpinner(50, 1200, QColor(0xE2, 0xAA, 0x50), box_);
    label_ = new QLabel(box_);
    label_->setObjectName(QStringLiteral("text"));
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_->setWordWrap(true);
    label_->setStyleSheet(
        QStringLiteral("background: transparent; color: rgba(255, 255, 255, 179); font-size: %1px;")
            .arg(SharedTextSize::of(26)));
    auto* column = new QVBoxLayout(box_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(label_);
    column->addStretch(1);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(box_, 0, Qt::AlignCenter);
    retranslate();
}

void LoadingDialog::retranslate() {
    label_->setText(rvTr(text_));
}
