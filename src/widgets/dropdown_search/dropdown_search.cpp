/*
 * Draws a closed drop-down field and opens its list as a DropdownPopup pushed onto the window's
 * overlay stack. apply takes the config and selection from the owner. A left press and release
 * inside the field opens the popup, and its list's chosen signal reaches choose. choose closes the
 * popup, stores the choice in both the selection and config_, and emits changed. popupGeometry,
 * called back by the popup, anchors the card to the field in window coordinates; the border takes
 * its focused look while the popup is open.
 */
#include "widgets/dropdown_search/dropdown_search.h"

#include "widgets/common/asset_pixmap.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/popup_placement.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kArrowBox = 30;
}

QPixmap DropdownSearchIcon() {
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap asset = assetPixmap(QStringLiteral("assets/image/common/icon_dropdown.png"));
    if (!asset.isNull()) {
        p.drawPixmap(picture.rect(), asset);
        // SourceIn keeps the asset's alpha and paints white over it, so a coloured asset becomes a
        // white silhouette.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(picture.rect(), Qt::white);
    } else {
        // Without the asset, a small chevron is drawn in its place.
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(10, 12), QPointF(14, 8)}));
    }
    return picture;
}

DropdownSearch::DropdownSearch(const Config& config, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    apply(config);
}

DropdownSearch::~DropdownSearch() {
    // An open popup is closed along with the field.
    if (popup_) popup_->closeRoute();
}

void DropdownSearch::apply(const Config& config) {
    config_ = config;
    // The owner's selection always wins over the one the user made since the last update.
    if (config_.selectedIndex >= 0 && config_.selectedIndex < config_.items.size()) {
        selectedIndex_ = config_.selectedIndex;
        selectedText_ = config_.items[selectedIndex_];
    } else if (config_.selectedItem) {
        selectedText_ = config_.selectedItem;
        // indexOf gives -1 for a text that no item has. With items {a, b}, selectedIndex 5 and
        // selectedItem z, the field shows z with index -1.
        selectedIndex_ = int(config_.items.indexOf(*config_.selectedItem));
    } else {
        selectedText_.reset();
        selectedIndex_ = -1;
    }
    updateGeometry();
    update();
}

QSize DropdownSearch::sizeHint() const {
    return QSize(120, 30);
}

bool DropdownSearch::isPopupOpen() const {
    return popup_ && popup_->isOpen();
}

QRect DropdownSearch::popupGeometry(QSize window) const {
    const QRect field(mapTo(this->window(), QPoint(0, 0)), size());
    const int width = config_.popupMenuWidth.value_or(this->width());
    // Without a popup the minimum list height is used. openPopup sets popup_ before startOpening
    // asks for the geometry, so at opening the list's needed height applies.
    const int height = popup_ ? popup_->list()->neededHeight() : SelectionWidget::kMinimumHeight;
    return dropdownPopupGeometry(field, QSize(width, height), window,
                                 layoutDirection() == Qt::RightToLeft);
}

void DropdownSearch::openPopup() {
    if (isPopupOpen()) return;
    // Clearing the focus may run a commit whose handler deletes this field; the guard returns in
    // that case.
    QPointer<DropdownSearch> self(this);
    // A value field that holds the keyboard focus commits before the list opens.
    if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
    if (!self) return;

    auto* list = new SelectionWidget(config_.items, config_.itemStyle, config_.maxHeight);
    auto* popup = new DropdownPopup(
        window(), list, [self](QSize w) { return self ? self->popupGeometry(w) : QRect(); });
    popup_ = popup;
    connect(list, &SelectionWidget::chosen, this, &DropdownSearch::choose);
    // Repaints so the border leaves its focused look once the popup closes.
    connect(popup, &OverlayRoute::routeClosed, this, [this] { update(); });
    OverlayStack::of(this)->push(popup);
    popup->startOpening();
    update();
}

void DropdownSearch::closeDropDownSearch() {
    if (popup_) popup_->closeRoute();
}

void DropdownSearch::choose(int index) {
    if (index < 0 || index >= config_.items.size()) return;
    // The popup goes first; the owner may then rebuild or replace this field.
    closeDropDownSearch();
    selectedIndex_ = index;
    selectedText_ = config_.items[index];
    // Written into config_ as well, so config() and a later apply of it keep the user's choice.
    config_.selectedIndex = index;
    config_.selectedItem = selectedText_;
    update();
    // Emitted last, even when the index was already selected, with all state already updated for
    // the handler.
    emit changed(index, config_.items[index]);
}

void DropdownSearch::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void DropdownSearch::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs a left press on the field and a left release still inside it; releasing outside
    // cancels.
    const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tap) openPopup();
}

void DropdownSearch::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Hover changes repaint, because isArrowShown depends on hovered_ when hideDropDownButton is
    // set.
    hovered_ = true;
    update();
}

void DropdownSearch::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void DropdownSearch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DropdownDecoration decoration =
        config_.dropdownSearchDecoration.value_or(DropdownDecoration{});
    const bool focused = isPopupOpen();
    const int borderWidth = focused ? decoration.focusedBorderWidth : decoration.borderWidth;
    const int radius = focused ? decoration.focusedRadius : decoration.radius;
    const QColor border = focused ? decoration.focusedBorder : decoration.border;
    // Inset by half the pen width so the stroke stays inside the widget; a width of 2 insets 1 px
    // on each side.
    const QRectF frame = QRectF(rect()).adjusted(borderWidth / 2.0, borderWidth / 2.0,
                                                 -borderWidth / 2.0, -borderWidth / 2.0);
    p.setPen(border.alpha() > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(decoration.fill);
    p.drawRoundedRect(frame, radius, radius);

    // Example: width 120 and padding 6 leave text from x 6 to x 84, with the arrow box taking x 84
    // to 114.
    const int arrowWidth = std::min(kArrowBox, width());
    QRect textArea = rect().adjusted(decoration.horizontalPadding, 0,
                                     -decoration.horizontalPadding - arrowWidth, 0);
    textArea = textArea.marginsRemoved(config_.padding);
    QFont f = font();
    f.setPixelSize(config_.dfTextStyle.pixelSize);
    p.setFont(f);
    const QFontMetrics metrics(f);
    if (selectedText_) {
        p.setPen(config_.dfTextStyle.colour);
        p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(*selectedText_, Qt::ElideRight, textArea.width()));
    } else if (!decoration.hintText.isEmpty()) {
        p.setPen(QColor(0xFF808080u));
        p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(decoration.hintText, Qt::ElideRight, textArea.width()));
    }
    if (isArrowShown() && !config_.buttonPicture.isNull()) {
        const QRect box(width() - decoration.horizontalPadding - arrowWidth, 0, arrowWidth,
                        height());
        // The picture's logical size, shrunk to fit the box, is centred in it with a 1 px nudge
        // right and down.
        const QSize picture = config_.buttonPicture.deviceIndependentSize().toSize().boundedTo(
            QSize(arrowWidth, height()));
        p.drawPixmap(QRect(QPoint(box.center().x() - picture.width() / 2 + 1,
                                  box.center().y() - picture.height() / 2 + 1),
                           picture),
                     config_.buttonPicture);
    }
}
