/*
 * Draws one menu row and turns pointer input into a choice. The picture is scaled and, unless it
 * keeps its own colours, tinted once at construction; paintEvent draws it, the elided text and,
 * for a submenu entry, a chevron. Hovering a main-card entry opens its submenu or closes another
 * one. A left press and release inside the entry call choose(), which either opens the submenu or
 * closes the menu and then runs the action.
 */
#include "widgets/context_menu/context_menu_entry.h"

#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kIconSize = 20;
constexpr int kLeftPadding = 14;
constexpr int kIconGap = 8;

// The picture in one colour, its shape kept.
QPixmap tinted(const QPixmap& picture, const QColor& colour) {
    // The picture is scaled to fit 20x20 with its aspect kept. SourceIn then replaces every colour
    // with `colour` and keeps only the alpha, so the shape survives. A null picture comes back
    // null.
    if (picture.isNull()) return picture;
    QPixmap out =
        picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}
}  // namespace

ContextMenuEntry::ContextMenuEntry(ContextMenu* menu, const Config& config, QWidget* parent)
    : QWidget(parent), menu_(menu), config_(config) {
    setObjectName(QStringLiteral("contextMenuEntry"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(config_.height);
    if (!config_.iconPath.isEmpty()) {
        const QPixmap picture = assetPixmap(config_.iconPath);
        // A closed entry is always tinted grey, even when tintIcon is false.
        icon_ = config_.tintIcon || !config_.open
                    ? tinted(picture, shownColour())
                    : picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    }
    setCursor(config_.open ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ContextMenuEntry::sizeHint() const {
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(config_.textSize));
    const int text = QFontMetrics(f).horizontalAdvance(config_.text);
    // For example, text 60 px wide gives 28 + 20 + 8 + 60 = 116 px.
    return QSize(kLeftPadding * 2 + kIconSize + kIconGap + text, config_.height);
}

void ContextMenuEntry::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (hovered_) p.fillRect(rect(), kHoverColour);
    int x = kLeftPadding;
    if (!config_.iconPath.isEmpty()) {
        if (!icon_.isNull()) {
            const QSize s = icon_.deviceIndependentSize().toSize();
            p.drawPixmap(x + (kIconSize - s.width()) / 2, (height() - s.height()) / 2, icon_);
        }
        x += kIconSize + kIconGap;  // a missing picture keeps its place
    }
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(config_.textSize));
    p.setFont(f);
    p.setPen(shownColour());
    const int arrowRoom = config_.submenu ? 18 : 0;
    // The text leaves half the padding on the right, plus 18 px for the chevron when there is a
    // submenu, so long text is elided before the arrow.
    const QRect textBox(x, 0, width() - x - kLeftPadding / 2 - arrowRoom, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(config_.text, Qt::ElideRight, textBox.width()));
    if (config_.submenu) {
        // A small chevron: this entry leads to a submenu.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(shownColour(), 1.5));
        // The chevron points right, 4 px wide and 8 px tall, centred 14 px from the right edge.
        const double cx = width() - 14;
        const double cy = height() / 2.0;
        p.drawLine(QPointF(cx - 2, cy - 4), QPointF(cx + 2, cy));
        p.drawLine(QPointF(cx + 2, cy), QPointF(cx - 2, cy + 4));
    }
}

void ContextMenuEntry::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
    if (!menu_) return;
    // Resting on an entry of the main card shows its submenu, or hides another entry's.
    const bool inMainCard = menu_->entries().contains(this);
    if (!inMainCard) return;
    // A closed entry with a submenu closes any open submenu instead of opening its own.
    if (config_.submenu && config_.open)
        menu_->openSubmenu(this, config_.submenu, config_.submenuWidth);
    else
        menu_->closeSubmenu();
}

void ContextMenuEntry::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    // Leaving clears the press, so a release after dragging out and back is not a click.
    pressed_ = false;
    update();
}

void ContextMenuEntry::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from propagating to the card and the menu layer.
    event->accept();
    pressed_ = event->button() == Qt::LeftButton;
}

void ContextMenuEntry::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A click needs a left press on this entry and a left release still inside it.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) choose();
}

void ContextMenuEntry::choose() {
    // A closed entry ignores the click, and the menu stays open.
    if (!config_.open) return;
    if (config_.submenu) {
        if (menu_) menu_->openSubmenu(this, config_.submenu, config_.submenuWidth);
        return;
    }
    emit chosen();
    // The menu goes first, then the action runs (it may open a dialog in the same window).
    const auto action = config_.action;
    if (menu_) menu_->close();
    if (action) action();
}
