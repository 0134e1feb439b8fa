/*
 * Builds one context-menu layer and runs it. The constructor calls the builder for the entries,
 * stacks them in a MenuCard that holds a scroll area over a column, and places the card with
 * contextMenuGeometry. showContextMenu pushes the layer onto the window's overlay stack, starts
 * the opening fade, and from the next turn watches the context view. Both fades are played by
 * MenuGhost pictures of the card while the real card is hidden or already gone. A submenu is a
 * second card placed by submenuGeometry; it is dropped on resize, on Back, or when another main
 * entry is hovered.
 */
#include "widgets/context_menu/context_menu.h"

#include "widgets/common/overlay_stack.h"
#include "widgets/context_menu/context_menu_placement.h"
#include "widgets/controls/animation_scale.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QColor kCardColour(0xFF1D1E1Fu);
constexpr double kCardRadius = 5;

// The menu's card: its rounded background, and a floor for clicks between the entries (they
// are clicks on the menu, not beside it).
class MenuCard : public QWidget {
public:
    // The card paints its own rounded background, so no system fill covers the corners outside the
    // rounding.
    explicit MenuCard(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("contextMenuCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kCardColour);
        p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    }
    // Accepting the event keeps it from propagating to the parent menu layer, where a click
    // between entries would count as a click beside the menu.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// A picture of the card that plays the opening (fade and grow) and the closing (fade) while
// the card itself is hidden or gone. It takes no input.
class MenuGhost : public QWidget {
public:
    // The ghost is shown and raised at once so that it lies above its siblings, including the card
    // it stands for. Its parent is the menu while opening, and the window while closing so that it
    // outlives the menu.
    MenuGhost(QWidget* window, const QPixmap& picture, QRect geometry)
        : QWidget(window), picture_(picture) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(geometry);
        show();
        raise();
    }
    void setProgress(double opacity, double scale) {
        opacity_ = opacity;
        scale_ = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(opacity_);
        // The picture is scaled about its centre. For example, a 200x100 ghost at scale 0.8 draws
        // a 160x80 picture at (20, 10).
        const QSizeF size = QSizeF(rect().size()) * scale_;
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                            size);
        p.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }

private:
    QPixmap picture_;
    double opacity_ = 0;
    double scale_ = 1;
};

// Runs `step` (0 to 1) over `ms`, then `done`; both stop with `owner`.
void animate(QObject* owner, int ms, std::function<void(double)> step, std::function<void()> done) {
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& v) { step(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, owner, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// A fixed height wins, then a height-for-width answer, then the larger of the size hint and the
// minimum. For example, a ContextMenuEntry with the default config is fixed at 40, so it gives 40.
int entryHeight(QWidget* entry, int width) {
    if (entry->minimumHeight() == entry->maximumHeight()) return entry->minimumHeight();
    if (entry->hasHeightForWidth()) return entry->heightForWidth(width);
    return std::max(entry->sizeHint().height(), entry->minimumHeight());
}

}  // namespace

ContextMenu::ContextMenu(QWidget* window, QPoint position, const Builder& builder, int width,
                         QWidget* context)
    : OverlayRoute(window), position_(position), width_(width), context_(context) {
    setObjectName(QStringLiteral("contextMenu"));
    // A null builder gives no entries; showContextMenu then deletes the menu instead of pushing
    // it.
    entries_ = builder ? builder(this) : QList<QWidget*>();
    // The card is built at its full height; place() then cuts it to the window.
    card_ = makeCard(entries_, width_, cardHeight(entries_, width_));
    if (context_) {
        // The view went away with its page: the menu goes on the next turn (at once could be
        // inside the window's own destruction, which takes the menu with it anyway).
        connect(context_, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { closeRoute(); }); });
    }
    // The closing fade starts as the route closes, from a grab of the card taken before the menu
    // goes.
    connect(this, &OverlayRoute::routeClosed, this, &ContextMenu::leaveGhost);
    place();
}

int ContextMenu::cardHeight(const QList<QWidget*>& entries, int width) {
    // For example, three entries of 40 give 2 * 8 + 120 = 136.
    int height = 2 * kVerticalPadding;
    for (QWidget* entry : entries) height += entryHeight(entry, width);
    return height;
}

QWidget* ContextMenu::makeCard(const QList<QWidget*>& entries, int width, int height) {
    // The card is a child of the menu, so a submenu card made here also goes when the menu goes.
    auto* card = new MenuCard(this);
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("contextMenuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A resizable widget lets the column follow the viewport's width. The vertical bar appears
    // only when place() has cut the card shorter than the column.
    scroll->setWidgetResizable(true);
    // The transparent scroll area and viewport let the card's rounded background show through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { width: 4px; background: transparent; }"
                       "QScrollBar::handle:vertical { background: #404040; border-radius: 2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    layout->setSpacing(0);
    for (QWidget* entry : entries) {
        // Fixing each height makes the column's height equal to the cardHeight sum, so the card
        // scrolls only when place() cuts it.
        entry->setFixedHeight(entryHeight(entry, width));
        layout->addWidget(entry);
    }
    scroll->setWidget(column);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(scroll);
    card->resize(width, height);
    return card;
}

void ContextMenu::place() {
    const QRect geometry =
        contextMenuGeometry(position_, width_, cardHeight(entries_, width_), size());
    card_->setGeometry(geometry);
    // A menu cut to the window's height scrolls; its corners stay round as it does.
    if (auto* scroll = card_->findChild<QScrollArea*>()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, geometry.width(), geometry.height()), kCardRadius,
                            kCardRadius);
        // The scroll area is rectangular, so this mask clips its scrolled content to the card's
        // rounded outline.
        scroll->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // The shadows in paintEvent follow the card's geometry, so the layer repaints too.
    update();
}

void ContextMenu::resizeEvent(QResizeEvent* event) {
    OverlayRoute::resizeEvent(event);
    // A resize can arrive before the constructor has built the card.
    if (!card_) return;
    // The submenu was placed against the old card position, so it is dropped rather than moved.
    closeSubmenu();
    place();
}

void ContextMenu::startOpening() {
    const int ms = AnimationScale::scaled(kOpenMs);
    // A zero duration (a factor of 0) or a missing parent skips the fade, and the card simply
    // stays visible.
    if (ms <= 0 || !parentWidget()) return;
    auto* ghost = new MenuGhost(this, card_->grab(), card_->geometry());
    openingGhost_ = ghost;
    // The card stays hidden until the fade ends; openingGhost_ turns null once the ghost is
    // deleted.
    card_->hide();
    // The ghost goes from opacity 0 at 80% size to full opacity at full size, then hands over to
    // the real card.
    ghost->setProgress(0, 0.8);
    animate(
        ghost, ms, [ghost](double t) { ghost->setProgress(t, 0.8 + 0.2 * t); },
        [this, ghost] {
            card_->show();
            ghost->deleteLater();
        });
}

void ContextMenu::leaveGhost() {
    const int ms = AnimationScale::scaled(kCloseMs);
    QWidget* window = parentWidget();
    // A window that is going (hidden, or being destroyed) shows no fade.
    if (ms <= 0 || !window || !window->isVisible() || openingGhost_) return;
    auto* ghost = new MenuGhost(window, card_->grab(), card_->geometry());
    ghost->setProgress(1, 1);
    animate(
        ghost, ms, [ghost](double t) { ghost->setProgress(1 - t, 1); },
        [ghost] { ghost->deleteLater(); });
}

void ContextMenu::openSubmenu(QWidget* entry, const Builder& builder, int width) {
    // Repeated hovers over the same entry keep its open submenu rather than rebuilding it.
    if (submenu_ && submenuEntry_ == entry) return;
    closeSubmenu();
    // The previous submenu is closed even when the new one turns out to have no builder, no entry
    // or no entries.
    if (!builder || !entry) return;
    // The builder runs on each opening, so the submenu's entries are fresh each time.
    const QList<QWidget*> entries = builder(this);
    if (entries.isEmpty()) return;
    const int height = cardHeight(entries, width);
    QWidget* card = makeCard(entries, width, height);
    // The entry's rectangle is mapped into the menu layer, the same frame as card_'s geometry.
    const QRect entryRect(entry->mapTo(this, QPoint(0, 0)), entry->size());
    card->setGeometry(submenuGeometry(card_->geometry(), entryRect, QSize(width, height),
                                      kVerticalPadding, size()));
    card->show();
    // The submenu card is raised above the main card where the two may overlap.
    card->raise();
    submenu_ = card;
    submenuEntry_ = entry;
    submenuEntries_ = entries;
    update();
}

void ContextMenu::closeSubmenu() {
    if (submenu_) {
        // Hiding takes effect now, while deletion waits for the event loop, so a call from one of
        // the submenu's own entries does not delete that entry mid-handler.
        submenu_->hide();
        submenu_->deleteLater();
    }
    submenu_ = nullptr;
    submenuEntry_ = nullptr;
    submenuEntries_.clear();
    update();
}

void ContextMenu::watchContext() {
    // This runs a turn after opening, so the menu may already be closed by then.
    if (!context_ || !isOpen()) return;
    // A view hidden during that turn has already sent its Hide event, so the menu closes here
    // instead.
    if (!context_->isVisible()) {
        closeRoute();
        return;
    }
    context_->installEventFilter(this);
}

void ContextMenu::backRequested() {
    // Back first closes an open submenu; a second Back closes the menu.
    if (submenu_) {
        closeSubmenu();
        return;
    }
    closeRoute();
}

bool ContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == context_ && event->type() == QEvent::Hide && isOpen()) closeRoute();
    // The base result is returned, so the view still gets its Hide event.
    return OverlayRoute::eventFilter(watched, event);
}

void ContextMenu::paintEvent(QPaintEvent*) {
    // A transparent barrier; a soft shadow under each card stands for its elevation.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (QWidget* card : {card_, submenu_.data()}) {
        if (!card || !card->isVisible()) continue;
        const QRectF r = QRectF(card->geometry());
        // Six rounded rectangles of alpha 16 are stacked, each wider and lower than the last. The
        // overlap is darkest at the card's edge. At i = 6 the shadow reaches 3 px to each side,
        // 1.5 px above and 6 px below.
        for (int i = 1; i <= 6; ++i) {
            p.setBrush(QColor(0, 0, 0, 16));
            p.drawRoundedRect(r.adjusted(-i / 2.0, -i / 4.0, i / 2.0, i), kCardRadius + i / 2.0,
                              kCardRadius + i / 2.0);
        }
    }
}

ContextMenu* showContextMenu(QPoint windowPosition, QWidget* context,
                             const ContextMenu::Builder& builder, int width) {
    if (!context || !builder) return nullptr;
    QWidget* window = context->window();
    OverlayStack* stack = OverlayStack::of(context);
    if (!window || !stack) return nullptr;
    // The menu is created before the empty check because its builder needs the menu handed in.
    auto* menu = new ContextMenu(window, windowPosition, builder, width, context);
    // An empty builder result means no menu, so the menu is deleted without ever being pushed.
    if (menu->entries().isEmpty()) {
        menu->deleteLater();
        return nullptr;
    }
    stack->push(menu);
    // The fade starts only after the push, because startOpening needs the layer's parent.
    menu->startOpening();
    // Watched from the next turn: the menu is usually opened from inside an event filter of the
    // view, and a filter added to the view while its filters run would be run at once.
    QTimer::singleShot(0, menu, [menu] { menu->watchContext(); });
    return menu;
}
