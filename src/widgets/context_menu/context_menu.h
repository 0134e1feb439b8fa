#pragma once

#include "widgets/common/overlay_route.h"

#include <QList>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QScrollArea;
class QVariantAnimation;

// A small floating list of entries opened at the pointer, kept inside its window: a layer of
// the window's overlay stack with a transparent barrier. A click beside the menu closes it
// without reaching what lies beneath (a right click there opens no other menu), and so do
// Escape, DialogHelper::dismiss and the loss of the view it was opened for (hidden or deleted).
// The entries are the caller's widgets; an entry that is chosen closes the menu with `close`
// before it runs its action. An entry may open one submenu beside itself (`openSubmenu`).
class ContextMenu : public OverlayRoute {
    Q_OBJECT
public:
    // Makes the entries of a menu, each time one opens. The menu is handed in so that entries
    // can close it or open a submenu.
    using Builder = std::function<QList<QWidget*>(ContextMenu* menu)>;

    static constexpr int kVerticalPadding = 8;
    static constexpr int kOpenMs = 150;
    static constexpr int kCloseMs = 75;

    // `position` is the pointer in window coordinates; `context` is the view the menu belongs
    // to (its loss closes the menu; nullptr: none). Shown by `showContextMenu`.
    ContextMenu(QWidget* window, QPoint position, const Builder& builder, int width,
                QWidget* context);

    QPoint position() const { return position_; }
    int menuWidth() const { return width_; }
    // The card of the menu and its entries, as built.
    QWidget* card() const { return card_; }
    QList<QWidget*> entries() const { return entries_; }
    // The open submenu's card, or nullptr.
    QWidget* submenuCard() const { return submenu_; }
    QList<QWidget*> submenuEntries() const { return submenuEntries_; }

    // Closes the menu (its own handle; never "the top layer").
    void close() { closeRoute(); }
    // Opens a submenu beside `entry` of the menu, closing a submenu open before.
    void openSubmenu(QWidget* entry, const Builder& builder, int width);
    void closeSubmenu();

    // The height of a card holding `entries`: the padding above and below plus each entry's.
    static int cardHeight(const QList<QWidget*>& entries, int width);

protected:
    QWidget* content() const override { return card_; }
    void tappedOutside() override { closeRoute(); }
    void backRequested() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend ContextMenu* showContextMenu(QPoint, QWidget*, const ContextMenu::Builder&, int);
    QWidget* makeCard(const QList<QWidget*>& entries, int width, int height);
    void place();
    void startOpening();
    void watchContext();
    void leaveGhost();

    QPoint position_;
    int width_;
    QPointer<QWidget> context_;
    QWidget* card_ = nullptr;
    QList<QWidget*> entries_;
    QPointer<QWidget> submenu_;
    QPointer<QWidget> submenuEntry_;
    QList<QWidget*> submenuEntries_;
    QPointer<QWidget> openingGhost_;
};

// Opens a context menu for `context` with the pointer at `windowPosition` (coordinates of the
// context's window) and returns it; nullptr when the builder gives no entries or there is no
// window. The menu closes when `context` is hidden or deleted.
ContextMenu* showContextMenu(QPoint windowPosition, QWidget* context,
                             const ContextMenu::Builder& builder, int width);
