#include "widgets/common/overlay_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/common/overlay_stack.h"

namespace {
// The dimmed barrier under every modal layer.
const QColor kVeil(0, 0, 0, 138);
}  // namespace

OverlayRoute::OverlayRoute(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    hide();
}

void OverlayRoute::closeRoute() {
    if (open_) OverlayStack::of(parentWidget())->close(this);
}

void OverlayRoute::opened() {
    open_ = true;
    previousFocus_ = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void OverlayRoute::closed(bool restoreFocus) {
    open_ = false;
    hide();
    if (restoreFocus && previousFocus_ && previousFocus_->isVisible()) previousFocus_->setFocus();
    emit routeClosed();
    // Never deleted inside its own event handler: a button of the route may be closing it.
    deleteLater();
}

void OverlayRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kVeil);
}

void OverlayRoute::mousePressEvent(QMouseEvent* event) {
    const QWidget* card = content();
    const bool onContent = card && card->geometry().contains(event->position().toPoint());
    pressedContent_ = onContent;
    pressedOutside_ = !onContent;
    event->accept();
}

void OverlayRoute::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QWidget* card = content();
    const bool onContent = card && card->geometry().contains(event->position().toPoint());
    const bool outside = pressedOutside_ && !onContent;
    const bool inside = pressedContent_ && onContent;
    pressedOutside_ = pressedContent_ = false;
    if (outside) tappedOutside();
    if (inside) tappedContent();
}

void OverlayRoute::keyPressEvent(QKeyEvent* event) {
    // Keys never reach the page beneath (the preset list reacts to arrow keys).
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) backRequested();
}

void OverlayRoute::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void OverlayRoute::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// Tab stays on the route; focus never wanders to the page beneath.
bool OverlayRoute::focusNextPrevChild(bool) {
    return true;
}

bool OverlayRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
