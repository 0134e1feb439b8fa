/*
 * Shows a card centred in its window, modal on the window's overlay stack, entering by a slide or
 * by growing. open pushes the alert; then a 0-to-1 animation drives shown_, and placeCard turns
 * shown_ and restingGeometry into the card's geometry. Resizes and the card's layout requests also
 * call placeCard, so the card stays centred at its content's size during and after the entrance.
 */
#include "rv_components/alerts/rv_alert.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QVariantAnimation>

#include "widgets/common/navigator.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/controls/animation_scale.h"

RvAlert::RvAlert(QWidget* window, Behaviour behaviour)
    : OverlayRoute(window),
      behaviour_(behaviour),
      card_(new QWidget(this)),
      entrance_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("rvAlert"));
    card_->setObjectName(QStringLiteral("card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral("#card { background: #212225; border-radius: 6px; }"));
    // The card follows its content's size as texts change (language, counts).
    card_->installEventFilter(this);
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    entrance_->setEasingCurve(QEasingCurve::OutCubic);
    connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        placeCard();
    });
}

QWidget* RvAlert::windowFor(QWidget* context) {
    if (context) return context->window();
    QWidget* key = Navigator::navigatorKey();
    return key ? key->window() : nullptr;
}

void RvAlert::open() {
    OverlayStack::of(parentWidget())->push(this);
    const bool slide = behaviour_.entrance == Entrance::slideUp;
    const int ms = AnimationScale::scaled(slide ? 400 : 300);
    // A scaled duration of zero places the card at rest at once, and no animation runs.
    shown_ = ms > 0 ? 0.0 : 1.0;
    placeCard();
    if (ms > 0) {
        entrance_->setDuration(ms);
        entrance_->start();
    }
}

QRect RvAlert::restingGeometry() const {
    QSize size = card_->layout() ? card_->layout()->totalSizeHint() : card_->sizeHint();
    // A fixed width (minimum equal to maximum, as setFixedWidth makes it) overrides the layout's
    // hint; the size is then held within the alert, so the card never outgrows it.
    if (card_->minimumWidth() == card_->maximumWidth()) size.setWidth(card_->minimumWidth());
    size = size.boundedTo(this->size());
    // E.g. an 800x600 alert and a 400x200 card: the card rests at (200, 200).
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void RvAlert::placeCard() {
    const QRect rest = restingGeometry();
    if (shown_ >= 1.0) {
        card_->setGeometry(rest);
        return;
    }
    if (behaviour_.entrance == Entrance::slideUp) {
        // The travel runs from the resting top to the bottom edge: with height 600 and top 200,
        // travel is 400, so at shown_ 0.5 the card sits 200 below rest.
        const int travel = height() - rest.top();
        card_->setGeometry(rest.translated(0, int(travel * (1.0 - shown_))));
    } else {
        // Grows from 80% to full size about the resting centre, e.g. at shown_ 0.5 the card is at
        // 90%.
        const double scale = 0.8 + 0.2 * shown_;
        QRect r(0, 0, int(rest.width() * scale), int(rest.height() * scale));
        r.moveCenter(rest.center());
        card_->setGeometry(r);
    }
}

void RvAlert::backRequested() {
    if (behaviour_.userMayClose) closeRoute();
}

void RvAlert::tappedOutside() {
    if (behaviour_.userMayClose) closeRoute();
}

void RvAlert::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterAction_) {
        event->accept();
        // The action is copied before it runs, so it survives if the call replaces enterAction_.
        const auto run = enterAction_;
        run();
        return;
    }
    OverlayRoute::keyPressEvent(event);
}

void RvAlert::resizeEvent(QResizeEvent* event) {
    OverlayRoute::resizeEvent(event);
    placeCard();
}

bool RvAlert::eventFilter(QObject* watched, QEvent* event) {
    // LayoutRequest arrives when the content's size hints change, e.g. a text in another language,
    // and the card is placed again.
    if (watched == card_ && event->type() == QEvent::LayoutRequest) placeCard();
    return OverlayRoute::eventFilter(watched, event);
}
