/*
 * Draws one chain module as a fixed-size widget and turns mouse input into selecting, switching, a
 * context menu or the start of a drag, all sent to the EffectController. Three QVariantAnimations
 * run between 0 and 1. Two of them widen empty rooms to the left and right of the 90-wide column,
 * and the third lifts the module picture. Every rect and the size hint read their current values,
 * so each animation step relayouts and repaints. A drag session calls effectDragEnter, then
 * effectDragMove over and over, then effectDragLeave before effectDrop; the side picked by the
 * last move survives the leave and decides the drop.
 */
#include "pages/main_window/effect_chain/effect_item.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_protocol_codes.h"
#include "pages/main_window/effect_chain/effect_chain_menus.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_drag_session.h"
#include "pages/main_window/effect_chain/effect_drop_rules.h"
#include "pages/main_window/effect_chain/effect_pictures.h"
#include "widgets/common/shared_text_size.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int switchTop = 0;
constexpr int pictureTop = effect_pictures::switchSize.height() + EffectItem::gap +
                           EffectItem::pictureMargin;  // 44
constexpr int nameTop = pictureTop + effect_pictures::moduleSize.height() +
                        EffectItem::pictureMargin + EffectItem::gap;  // 140
constexpr int nameHeight = 16;
// 140 + 16 = 156, the fixed height of every item, which also bounds the placeholder clips.
constexpr int itemHeight = nameTop + nameHeight;

// Copies the widget's font and changes only the pixel size, so painting and the eliding in
// shownName measure with the same font.
QFont nameFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(SharedTextSize::of(12));
    return font;
}

}  // namespace

EffectItem::EffectItem(const Effect& effect, EffectController* controller, bool selected,
                       QWidget* parent)
    : QWidget(parent), effect_(effect), controller_(controller), selected_(selected) {
    setObjectName(QStringLiteral("EffectItem"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each animation starts and ends at 0, so all rooms stay closed and the picture stays at rest
    // until setSide retargets one. Any value change relayouts, because sizeHint depends on the
    // rooms, and also repaints.
    auto makeAnimation = [this] {
        auto* a = new QVariantAnimation(this);
        a->setDuration(animationMs);
        a->setStartValue(0.0);
        a->setEndValue(0.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this] {
            updateGeometry();
            update();
        });
        return a;
    };
    leftGrow_ = makeAnimation();
    rightGrow_ = makeAnimation();
    lift_ = makeAnimation();

    // An IR module shows the pedal's current name of its user IR.
    if (effect_.name == u"IR") {
        // On a user IR list or rename notice, reloads the model name by the effect's algorithm
        // number. It does nothing if the effect has no number or the manager returns no model.
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            this, [this](const RvMessageNoticeEvent& e) {
                if (e.code != RvAddress::userIrList && e.code != RvAddress::userIrRename) return;
                if (!effect_.algroNumber) return;
                const RvAlgorithmModelPtr model =
                    RvModelManagerCenter::sharedInstance().getAlgorithm(6, *effect_.algroNumber);
                if (!model) return;
                effect_.modelName = model->name;
                update();
            });
    }
}

// Width of one fully open gap is the dragged picture plus a margin on each side. For example, a
// grabbed 90-wide column gives 110 and a 54-wide module picture gives 74, capped by
// placeholderLimit_. Before any drag enters, the module picture width is assumed.
int EffectItem::placeholderRoom() const {
    const int width = placeholder_.isNull() ? effect_pictures::moduleSize.width()
                                            : placeholder_.width();
    return std::min(width + 2 * pictureMargin, placeholderLimit_);
}

// The animation's 0..1 value scales the full room; halfway on a 74 room gives 37.
int EffectItem::leftRoom() const {
    return qRound(leftGrow_->currentValue().toDouble() * placeholderRoom());
}

int EffectItem::rightRoom() const {
    return qRound(rightGrow_->currentValue().toDouble() * placeholderRoom());
}

bool EffectItem::isAnimating() const {
    return leftGrow_->state() == QAbstractAnimation::Running ||
           rightGrow_->state() == QAbstractAnimation::Running ||
           lift_->state() == QAbstractAnimation::Running;
}

void EffectItem::setPlaceholderLimit(int width) {
    // A limit below 24, including a negative one from a crowded chain, still lets a 24-wide gap
    // open. The geometry update lets the fixed-size row take the new width.
    placeholderLimit_ = std::max(minimumPlaceholder, width);
    updateGeometry();
}

// The column plus whatever both rooms have opened to so far, so the row grows while a gap
// animates.
QSize EffectItem::sizeHint() const {
    return {leftRoom() + columnWidth + rightRoom(), itemHeight};
}

QRect EffectItem::switchRect() const {
    const QSize s = effect_pictures::switchSize;
    // The switch is centred in the column after the left room: (90 - 24) / 2 = 33 px in.
    return {leftRoom() + (columnWidth - s.width()) / 2, switchTop, s.width(), s.height()};
}

QRect EffectItem::pictureRect() const {
    const QSize s = effect_pictures::moduleSize;
    // Fully lifted (1.0), the picture rises 76 / 5 = 15.2, rounded to 15 px.
    const int up = qRound(lift_->currentValue().toDouble() * s.height() / 5.0);
    return {leftRoom() + (columnWidth - s.width()) / 2, pictureTop - up, s.width(), s.height()};
}

QRect EffectItem::nameRect() const {
    return {leftRoom() + (columnWidth - nameWidth) / 2, nameTop, nameWidth, nameHeight};
}

// Stores the column's left edge, not the widget's, in window coordinates, and marks the item as
// measured.
void EffectItem::measureGlobalOffset() {
    // Without its own gap, should one be closing still.
    globalOffset_ = mapTo(window(), QPoint(leftRoom(), 0));
    measured_ = true;
}

void EffectItem::restingPlaceMoved() {
    // An unmeasured item is left to the timer queued in showEvent.
    if (measured_) measureGlobalOffset();
}

void EffectItem::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (measured_) return;
    // The zero delay lets the layout place the item before mapTo is read. The second measured_
    // check covers a drag entering in between.
    QTimer::singleShot(0, this, [this] {
        if (!measured_) measureGlobalOffset();
    });
}

QString EffectItem::shownName() const {
    return QFontMetrics(nameFont(font())).elidedText(effect_.modelName, Qt::ElideRight, nameWidth);
}

void EffectItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The selection background covers only the column, never the open rooms.
    const QRect column(leftRoom(), 0, columnWidth, itemHeight);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0x33C0C0C0));
        painter.drawRoundedRect(column, 6, 6);
    }
    // The placeholders show what would land there, half transparent.
    if (!placeholder_.isNull() && (leftRoom() > 0 || rightRoom() > 0)) {
        painter.save();
        painter.setOpacity(0.5);
        // A grabbed chain item is as tall as the item (156) and is drawn from the top. A 76-high
        // module picture from the menu bar is drawn at the picture row, 44.
        const int top = placeholder_.height() >= itemHeight ? 0 : pictureTop;
        if (leftRoom() > 0) {
            // The clip keeps a half-open room from showing the placeholder beyond it. The picture
            // is anchored pictureMargin before the column, so it slides into view as the room
            // widens.
            painter.setClipRect(0, 0, leftRoom(), itemHeight);
            painter.drawPixmap(leftRoom() - pictureMargin - placeholder_.width(), top, placeholder_);
        }
        if (rightRoom() > 0) {
            const int x = leftRoom() + columnWidth;
            painter.setClipRect(x, 0, rightRoom(), itemHeight);
            painter.drawPixmap(x + pictureMargin, top, placeholder_);
        }
        painter.restore();
    }
    // The module being dragged stays in place, faint.
    const EffectDragSession* drag = EffectDragSession::active();
    // Opacity is set after restore, so it dims the switch, picture and name of the module whose
    // slot is being moved, but not the placeholders. A negative slotId never matches.
    if (drag && drag->data().moveExisting && effect_.slotId >= 0 &&
        drag->data().slotId == effect_.slotId)
        painter.setOpacity(0.3);
    painter.drawPixmap(switchRect(), effect_pictures::switchPicture(effect_.name, effect_.isOn));
    painter.drawPixmap(pictureRect(), effect_pictures::modulePicture(effect_.name, effect_.isOn));
    painter.setFont(nameFont(font()));
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    painter.drawText(nameRect(), Qt::AlignHCenter | Qt::AlignVCenter, shownName());
}

void EffectItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPoint_ = event->position().toPoint();
        // Fixed at press time; only a press that lands on the module picture can become a drag.
        pressedOnPicture_ = pictureRect().contains(pressPoint_);
    }
    event->accept();
}

void EffectItem::mouseMoveEvent(QMouseEvent* event) {
    // Needs a left press that began on the picture and a move of at least the platform drag
    // distance. Clearing pressed_ stops the later release from also selecting or switching.
    if (!pressed_ || !pressedOnPicture_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressPoint_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    pressed_ = false;
    startDrag(event->globalPosition().toPoint());
}

void EffectItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Menus open for a mouse only, not for a pen or a touch.
        if (event->pointingDevice() &&
            event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse)
            openMenu(mapTo(window(), event->position().toPoint()));
        event->accept();
        return;
    }
    // A release without a matching press, for example after a drag started, does nothing.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (!controller_) return;
    // A release on the switch toggles the effect. Elsewhere inside the item it selects the
    // position, if the controller knows it (positionOf >= 0). A release outside the item does
    // nothing.
    if (switchRect().contains(event->position().toPoint()))
        controller_->switchEffect(effect_);
    else if (const int position = controller_->positionOf(effect_);
             position >= 0 && rect().contains(event->position().toPoint()))
        controller_->setCurrentIndex(position);
    event->accept();
}

void EffectItem::startDrag(QPoint globalPointer) {
    if (!controller_) return;
    EffectDragingData data = controller_->dragOfModule(effect_);
    // The drag picture is the column alone, with no open rooms, and it is what other items keep as
    // their placeholder on entry.
    data.picture = grab(QRect(leftRoom(), 0, columnWidth, itemHeight));
    data.pointerPicture = effect_pictures::modulePicture(effect_.name, effect_.isOn);
    // The press's offset from the module picture's top-left.
    data.hotSpot = pressPoint_ - pictureRect().topLeft();
    // Repaints on success so the faint look of the dragged module shows at once.
    if (EffectDragSession::start(this, std::move(data), globalPointer, controller_)) update();
}

void EffectItem::openMenu(QPoint windowPosition) {
    if (controller_) openModuleMenu(this, *controller_, effect_, windowPosition);
}

void EffectItem::animateTo(QVariantAnimation* animation, double value) {
    // Returning when the target is unchanged keeps repeated drag moves from restarting a running
    // animation. Otherwise the animation restarts from its current value, so a reversal halfway
    // runs back from where it is, still over 200 ms.
    if (animation->endValue().toDouble() == value) return;
    const double now = animation->currentValue().toDouble();
    animation->stop();
    animation->setStartValue(now);
    animation->setEndValue(value);
    animation->start();
}

void EffectItem::setSide(EffectOnWillAccptState side, bool hovered) {
    dropSide_ = side;
    hovered_ = hovered;
    // At most one of the three targets is 1. Hovering left opens the left gap, right opens the
    // right gap, and middle lifts the picture; when not hovered, all three close.
    animateTo(leftGrow_, hovered && side == EffectOnWillAccptState::left ? 1.0 : 0.0);
    animateTo(rightGrow_, hovered && side == EffectOnWillAccptState::right ? 1.0 : 0.0);
    animateTo(lift_, hovered && side == EffectOnWillAccptState::middle ? 1.0 : 0.0);
    update();
}

bool EffectItem::effectDragEnter(const EffectDragingData& data) {
    // A chain module is not dropped on itself.
    if (data.moveExisting && data.slotId >= 0 && data.slotId == effect_.slotId) return false;
    // A view made during the drag may meet it before its first frame; no gap of it is open yet.
    if (!measured_) measureGlobalOffset();
    // The kept picture both sizes the rooms and is drawn in them.
    placeholder_ = data.picture;
    return true;
}

void EffectItem::effectDragMove(const EffectDragingData&, QPoint pictureTopLeft, QPoint) {
    // The side comes from the picture's left x measured against the resting offset, not against
    // the current geometry that the opening gaps shift.
    setSide(dropSideFor(pictureTopLeft.x(), globalOffset_.x()), true);
}

void EffectItem::effectDragLeave() {
    // The side stays as shown last: a release leaves the view just before it drops there.
    setSide(dropSide_, false);
}

void EffectItem::effectDrop(const EffectDragingData& data, QPoint, QPoint) {
    if (!controller_) return;
    // What the view showed at the release: the gap on that side open, or the module lifted.
    controller_->carryOut(data, planModuleDrop(data, dropSide_, controller_->positionOf(effect_),
                                               controller_->positionOfDragged(data)));
}
