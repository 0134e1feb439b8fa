/*
 * Plays a drop-down's opening inside the window's overlay. The list is reparented into a card;
 * startOpening asks place_ for the card's rectangle and drives showProgress from 0 to 1;
 * showProgress sizes the card and sets both its fade and the list's opacity effect. The popup
 * itself paints only a layered shadow that follows the card's geometry and fade. resizeEvent asks
 * place_ again and replays the current progress.
 */
#include "widgets/dropdown_search/dropdown_popup.h"

#include "widgets/controls/animation_scale.h"
#include "widgets/dropdown_search/selection_widget.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The card: its own background, drawn with the opening's fade.
class PopupCard : public QWidget {
public:
    using QWidget::QWidget;
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF181819u));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }

private:
    double opacity_ = 1.0;
};

double within(double t, double start, double end) {
    // The place of t between start and end, clamped to 0..1; for example, within(0.9, 0.8, 1.0) =
    // 0.5.
    return std::clamp((t - start) / (end - start), 0.0, 1.0);
}

}  // namespace

DropdownPopup::DropdownPopup(QWidget* window, SelectionWidget* list,
                             std::function<QRect(QSize)> place)
    : OverlayRoute(window), list_(list), card_(new PopupCard(this)), place_(std::move(place)) {
    list_->setParent(card_);
}

void DropdownPopup::startOpening() {
    target_ = place_(size());
    // The list sits at the card's origin at its final size, so the growing card clips it.
    list_->setGeometry(QRect(QPoint(0, 0), target_.size()));
    const int ms = AnimationScale::scaled(kOpenMs);
    // With no animation time, the final state is shown at once and the list gets no opacity
    // effect.
    if (ms <= 0) {
        showProgress(1.0);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(list_);
    list_->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { showProgress(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        showProgress(1.0);
        list_->setGraphicsEffect(nullptr);
    });
    animation_ = animation;
    showProgress(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DropdownPopup::showProgress(double t) {
    // One entry: the card fades in over the first third, unfolds over the first 1/2.5 of the
    // opening, and its list fades in from 1/2.5 x 2 to the end.
    progress_ = t;
    const double unfold = within(t, 0.0, 0.4);
    // Example t = 0.2: unfold is 0.5, so the card is half its width and height, grown from its
    // top-left corner. Its fill is at opacity 0.6 and the list is still at 0.
    card_->setGeometry(target_.x(), target_.y(), std::max(2, int(target_.width() * unfold)),
                       std::max(1, int(target_.height() * unfold)));
    static_cast<PopupCard*>(card_)->setOpacity(within(t, 0.0, 1.0 / 3.0));
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(list_->graphicsEffect()))
        effect->setOpacity(within(t, 0.8, 1.0));
    update();
}

void DropdownPopup::resizeEvent(QResizeEvent* event) {
    OverlayRoute::resizeEvent(event);
    // There is nothing to keep in place before the first opening, while target_ is still null.
    if (!place_ || target_.isNull()) return;
    // The window changed size while open: the card keeps to its field.
    const QRect placed = place_(size());
    // A null rectangle from place_ keeps the last target.
    if (placed.isNull()) return;
    target_ = placed;
    list_->setGeometry(QRect(QPoint(0, 0), target_.size()));
    showProgress(progress_);
}

void DropdownPopup::paintEvent(QPaintEvent*) {
    // No veil; a soft shadow under the card stands for its elevation.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card = QRectF(card_->geometry());
    const double fade = within(progress_, 0.0, 1.0 / 3.0);
    // Eight layered rounded rectangles, each reaching i/2 sideways, i/4 up and i down. The shadow
    // is therefore darkest at the card and falls mostly below it; at full fade each layer has
    // alpha 14.
    for (int i = 1; i <= 8; ++i) {
        p.setBrush(QColor(0, 0, 0, int(14 * fade)));
        p.drawRoundedRect(card.adjusted(-i / 2.0, -i / 4.0, i / 2.0, i), 4 + i / 2.0, 4 + i / 2.0);
    }
}
