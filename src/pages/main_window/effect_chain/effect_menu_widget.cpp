/*
 * Builds the module menu bar: one picture button per category, with stretches between them. Each
 * button can bring a new module into the chain in two ways. A double click asks the controller to
 * append a fresh module of that category. Pressing and moving past the drag distance starts an
 * EffectDragSession carrying a new-module drag, and the category's "on" module picture serves as
 * both the drag picture and the pointer picture.
 */
#include "pages/main_window/effect_chain/effect_menu_widget.h"

#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_drag_session.h"
#include "pages/main_window/effect_chain/effect_pictures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

EffectMenuButton::EffectMenuButton(int module, EffectController* controller, QWidget* parent)
    : QWidget(parent),
      module_(module),
      controller_(controller),
      picture_(effect_pictures::menuButtonPicture(moduleCategoryName(module))) {
    setObjectName(QStringLiteral("effectMenuButton_") + pictureKey(moduleCategoryName(module)));
    // A bar narrower than the pictures' widths shrinks them alike, keeping their proportions.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(moduleCategoryName(module));
}

QSize EffectMenuButton::minimumSizeHint() const {
    // The button may shrink to three quarters of its picture's width; for example, 100 becomes 75.
    return {picture_.width() * 3 / 4, effect_pictures::menuButtonHeight};
}

QSize EffectMenuButton::sizeHint() const {
    // The picture's size, but at least 34 high.
    return picture_.size().expandedTo(QSize(1, effect_pictures::menuButtonHeight));
}

void EffectMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture within the widget, keeping proportions but never enlarging it, then centres
    // it. For example, a 100x34 picture in a 75x34 button is drawn at about 75x25, about 4 px from
    // the top.
    const QSize shown = picture_.size().scaled(size(), Qt::KeepAspectRatio).boundedTo(picture_.size());
    painter.drawPixmap(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                             shown),
                       picture_);
}

void EffectMenuButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPoint_ = event->position().toPoint();
    }
    event->accept();
}

void EffectMenuButton::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressPoint_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    pressed_ = false;
    EffectDragingData data = EffectController::dragOfCategory(module_);
    data.picture = effect_pictures::modulePicture(data.effect.name, true);
    data.pointerPicture = data.picture;
    // The grab offset, kept within the chain picture that follows the pointer.
    const QSize s = effect_pictures::moduleSize;
    // Clamped to 0..53 and 0..75, the module picture's size, because the button picture the press
    // landed on has different dimensions.
    data.hotSpot = QPoint(std::clamp(pressPoint_.x(), 0, s.width() - 1),
                          std::clamp(pressPoint_.y(), 0, s.height() - 1));
    EffectDragSession::start(this, std::move(data), event->globalPosition().toPoint(),
                             controller_);
}

void EffectMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    // Clears the press for any button, so a later move without a new press starts no drag.
    pressed_ = false;
    event->accept();
}

void EffectMenuButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double click with a controller still present appends a new module of this
    // category.
    if (event->button() == Qt::LeftButton && controller_)
        controller_->addEffect(EffectController::newEffect(module_));
    event->accept();
}

EffectMenuWidget::EffectMenuWidget(EffectController* controller, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("EffectMenuWidget"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    // Stretches go only between buttons, so the first and last buttons sit at the 10 px margins
    // and the remaining width is shared equally among the gaps.
    for (int module = 0; module < moduleCategoryNames().size(); ++module) {
        if (module > 0) row->addStretch(1);
        auto* button = new EffectMenuButton(module, controller, this);
        row->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.append(button);
    }
}
