/*
 * Builds the effect chain panel: a framed area holding a centred, fixed-size row of EffectItem
 * views, placed above the module menu bar. RvEffectChainWidget finds the EffectController in the
 * dependency registry and rebuilds the row on each changed signal. It skips the rebuild when the
 * list and current index equal what is shown, so the views survive other changes during a drag.
 * After each rebuild or resize it caps how wide a drag gap may open, and on a resize with no drag
 * running it lets the items measure their resting place again. The area is itself a drop target
 * for drops outside the modules, split into a left and a right half.
 */
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"

#include "pages/main_window/effect_chain/effect_chain_menus.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_drag_session.h"
#include "pages/main_window/effect_chain/effect_drop_rules.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/effect_menu_widget.h"
#include "platform/dependency_registry.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

EffectChainArea::EffectChainArea(EffectController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("effectChainArea"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("effectModuleRow"));
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    // SetFixedSize keeps the row at its items' size hints, so a gap opening in an item widens the
    // row. The stretches on both sides keep it centred.
    rowLayout_->setSizeConstraint(QLayout::SetFixedSize);
    layout->addStretch(1);
    layout->addWidget(row_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
}

bool EffectChainArea::isLeftHalf(QPoint windowPoint) const {
    // Takes window coordinates, the form in which drop pointers and menu positions are passed.
    return mapFrom(window(), windowPoint).x() < width() / 2;
}

void EffectChainArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3D, 0x3E, 0x42), 1));
    painter.setBrush(QColor(0x0D, 0x0D, 0x0E));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The signal line, level with the middle of the module pictures.
    painter.setPen(QPen(QColor(0x55, 0x56, 0x5A), 2));
    // 44 is an item's pictureTop and 38 is half of the 76-high module picture, so the line crosses
    // the middle of the resting pictures.
    const int y = row_->geometry().top() + 44 + 38;
    painter.drawLine(QPoint(12, y), QPoint(width() - 12, y));
}

void EffectChainArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && controller_) {
        // Mapped to window coordinates both to place the menu and to pick the half.
        const QPoint at = mapTo(window(), event->position().toPoint());
        openChainAreaMenu(this, *controller_, isLeftHalf(at), at);
    }
    event->accept();
}

bool EffectChainArea::effectDragEnter(const EffectDragingData&) {
    // Accepts every drag; where it lands is decided only at the drop.
    return true;
}

void EffectChainArea::effectDrop(const EffectDragingData& data, QPoint, QPoint pointer) {
    if (!controller_) return;
    // The drop goes to the pointer's half; the list size and the dragged module's position let
    // planHalfDrop choose the first or last place.
    controller_->carryOut(data, planHalfDrop(data, isLeftHalf(pointer),
                                             static_cast<int>(controller_->effectList().size()),
                                             controller_->positionOfDragged(data)));
}

RvEffectChainWidget::RvEffectChainWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvEffectChainWidget"));
    auto& registry = DependencyRegistry::instance();
    // Without a registered controller the panel is built empty, with no connection, and never
    // rebuilds.
    if (registry.isRegistered<EffectController>())
        controller_ = registry.find<EffectController>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = new EffectChainArea(controller_, this);
    column->addWidget(area_, 1);
    menu_ = new EffectMenuWidget(controller_, this);
    column->addWidget(menu_);

    if (controller_) connect(controller_, &EffectController::changed, this, &RvEffectChainWidget::rebuild);
    rebuild();
}

void RvEffectChainWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The guard keeps later shows from selecting the first module again.
    if (firstSelectionQueued_) return;
    firstSelectionQueued_ = true;
    // Once, after the first frame.
    QTimer::singleShot(0, this, [this] {
        firstModuleSelected_ = true;
        if (controller_) controller_->setCurrentIndex(0);
    });
}

void RvEffectChainWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width cap is recomputed because the area's width changed. Resting places are left alone
    // during a drag, because the opening gaps also move the row.
    limitPlaceholders();
    // The centred row has moved with the panel; its layout has already placed it.
    if (!EffectDragSession::active())
        for (EffectItem* item : items_) item->restingPlaceMoved();
}

void RvEffectChainWidget::limitPlaceholders() {
    // Free width is the area minus its 1 px margins and every column. For example, 800 wide with 6
    // items gives 800 - 2 - 540 = 258, and a negative result becomes 24 in setPlaceholderLimit.
    const int free = area_->width() - 2 -
                     static_cast<int>(items_.size()) * EffectItem::columnWidth;
    for (EffectItem* item : items_) item->setPlaceholderLimit(free);
}

void RvEffectChainWidget::rebuild() {
    // Changes that leave the chain and the selection as shown (the dragging flag, a copy)
    // keep the module views, so a drag hovering over one goes on undisturbed.
    if (controller_ && controller_->effectList() == shownList_ &&
        controller_->currentIndex() == shownIndex_) {
        for (EffectItem* item : items_) item->update();
        return;
    }
    // Items are taken out of the layout and hidden at once but deleted later, since the changed
    // signal may arrive while an item is still inside its own event handler, such as a click that
    // sets the current index.
    for (EffectItem* item : items_) {
        area_->moduleLayout()->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    shownList_.clear();
    // Reset together with the list, so both record that no views are shown.
    shownIndex_ = -2;
    if (!controller_) return;
    shownList_ = controller_->effectList();
    shownIndex_ = controller_->currentIndex();
    const QList<Effect>& list = controller_->effectList();
    for (int i = 0; i < list.size(); ++i) {
        // Each item copies its effect and is marked selected only at the controller's current
        // index.
        auto* item = new EffectItem(list[i], controller_, i == controller_->currentIndex(),
                                    area_->moduleRow());
        area_->moduleLayout()->addWidget(item);
        items_.append(item);
    }
    limitPlaceholders();
    area_->update();
    // A drag over the chain meets the new views at once, not at the pointer's next move.
    if (EffectDragSession* drag = EffectDragSession::active()) {
        // Activating the layout gives the new items their geometry before the running session is
        // retargeted.
        area_->layout()->activate();
        drag->retarget();
    }
}
