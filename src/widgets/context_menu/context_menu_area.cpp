#include "widgets/context_menu/context_menu_area.h"

#include "widgets/common/overlay_stack.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

ContextMenuArea::ContextMenuArea(QWidget* child, ContextMenu::Builder builder, int width,
                                 QWidget* parent)
    : QWidget(parent), child_(child), builder_(std::move(builder)), width_(width) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_) layout->addWidget(child_);
    watch(this);
}

ContextMenu* ContextMenuArea::openMenu() const {
    return menu_ && menu_->isOpen() ? menu_.data() : nullptr;
}

ContextMenuArea* ContextMenuArea::nearestArea(QObject* object) {
    for (; object; object = object->parent()) {
        if (auto* area = qobject_cast<ContextMenuArea*>(object)) return area;
    }
    return nullptr;
}

// The area and everything inside it, including views added later: a right release may land on
// any of them, and each may hold back the event from its parents.
void ContextMenuArea::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) watch(child);
    }
}

bool ContextMenuArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject* added = static_cast<QChildEvent*>(event)->child();
            if (added->isWidgetType()) watch(added);
            break;
        }
        case QEvent::Hide:
            // The area left the screen with its page: its menu goes too.
            if (watched == this && openMenu()) menu_->close();
            break;
        case QEvent::ContextMenu:
            // Our menu replaces the views' own (on X11 theirs would open on the press).
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton || !isEnabled()) break;
            // A view inside an inner area belongs to that area's menu.
            if (nearestArea(watched) != this) break;
            // One release passes each parent in turn, and an area may lie inside another: the
            // first area to see it opens its menu, the others find a menu open and stay still.
            if (openMenu() || qobject_cast<ContextMenu*>(OverlayStack::of(this)->top())) break;
            auto* widget = static_cast<QWidget*>(watched);
            const QPoint inArea = widget->mapTo(this, mouse->position().toPoint());
            if (!rect().contains(inArea)) break;  // released elsewhere after a press here
            const QPoint inWindow = mapTo(window(), inArea);
            menu_ = showContextMenu(inWindow, this, builder_, width_);
            if (menu_) emit menuOpened(menu_);
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
