#pragma once

#include "widgets/context_menu/context_menu.h"

#include <QPointer>
#include <QWidget>

// Wraps a view so that a right-button release on it opens a context menu at the pointer. Every
// other press, click and key reaches the view unchanged (and so does the right button itself);
// the view's own right-click menus (a text field's) are held back. A builder that gives no
// entries opens nothing, so an owner turns the menu off by building none. An area inside
// another opens its own menu for what lies inside it, and the outer area none.
class ContextMenuArea : public QWidget {
    Q_OBJECT
public:
    ContextMenuArea(QWidget* child, ContextMenu::Builder builder, int width,
                    QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    int menuWidth() const { return width_; }
    void setBuilder(ContextMenu::Builder builder) { builder_ = std::move(builder); }
    // The menu this area opened, while it is open.
    ContextMenu* openMenu() const;

signals:
    void menuOpened(ContextMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    static ContextMenuArea* nearestArea(QObject* object);

    QWidget* child_;
    ContextMenu::Builder builder_;
    int width_;
    QPointer<ContextMenu> menu_;
};
