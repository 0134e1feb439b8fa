#include "pages/main_window/preset_list/preset_list_item.h"

#include "common/style/rv_functions.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/dropdown_search/dropdown_search.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCheckWidth = 28;
constexpr int kPadding = 6;

DropdownSearch::Config styleConfig(const QString& style) {
    DropdownSearch::Config c;
    c.buttonPicture = DropdownSearchIcon();
    c.items = styleNameList();
    c.itemStyle = DropdownTextStyle{QColor(0xFFCECECEu), 12};
    c.selectedIndex = static_cast<int>(c.items.indexOf(style));
    c.selectedItem = style;  // a style outside the list, such as "-", is shown as it is
    c.dfTextStyle = DropdownTextStyle{QColor(0xFFCCCCCCu), SharedTextSize::of(14)};
    c.hideDropDownButton = true;  // the arrow only while the mouse is over the field
    DropdownDecoration look;
    look.horizontalPadding = 0;  // the longest style names fit the 80 of the field
    c.dropdownSearchDecoration = look;
    c.popupMenuWidth = 140;
    c.maxHeight = 240;
    return c;
}

}  // namespace

RvPresetItem::RvPresetItem(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    style_ = new DropdownSearch(styleConfig(QString()), this);
    style_->setObjectName(QStringLiteral("presetStyle"));
    style_->setFocusPolicy(Qt::NoFocus);
    connect(style_, &DropdownSearch::changed, this, [this](int, const QString& text) {
        emit styleChosen(data_.index, text);
    });
}

void RvPresetItem::setData(const Data& data) {
    if (data == data_) return;
    // A list open for another preset must not restyle this one.
    if (data.index != data_.index) style_->closeDropDownSearch();
    const bool restyle = data.style != data_.style || data.index != data_.index;
    const bool relayout = data.manageMode != data_.manageMode;
    data_ = data;
    if (restyle) style_->apply(styleConfig(data_.style));
    if (relayout) place();
    update();
}

void RvPresetItem::showName(const QString& name) {
    data_.name = name;
    update();
}

QString RvPresetItem::shownName() const {
    return data_.modifiedMark ? data_.name + QStringLiteral(" *") : data_.name;
}

QString RvPresetItem::drawnName() const {
    // One line. A name that does not fit is cut after any character and ends with an ellipsis,
    // as the chain and the model list cut theirs: cut without a mark, "Amber Road 11" would read
    // as the preset "Amber Road 1". The unsaved-edits mark stays after the cut, so that a long
    // name still shows its unsaved edits.
    const QString mark = data_.modifiedMark ? QStringLiteral(" *") : QString();
    const QFontMetrics metrics(textFont());
    const int room = nameArea().width() - metrics.horizontalAdvance(mark);
    return metrics.elidedText(data_.name, Qt::ElideRight, room) + mark;
}

QFont RvPresetItem::textFont() const {
    QFont text = font();
    text.setPixelSize(SharedTextSize::of(14));
    return text;
}

QRect RvPresetItem::checkRect() const {
    if (!data_.manageMode) return {};
    return QRect(kPadding + 2, (kHeight - 16) / 2, 16, 16);
}

QRect RvPresetItem::tapArea() const {
    const int left = data_.manageMode ? kCheckWidth : 0;
    return QRect(left, 0, width() - left - kStyleWidth - kPadding, height());
}

QRect RvPresetItem::numberArea() const {
    return QRect(tapArea().left() + kPadding, 0, kNumberWidth, height());
}

QRect RvPresetItem::nameArea() const {
    const int left = numberArea().right() + 1 + kPadding;
    return QRect(left, 0, tapArea().right() - left - kPadding + 1, height());
}

void RvPresetItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void RvPresetItem::place() {
    style_->setGeometry(width() - kStyleWidth - kPadding, 2, kStyleWidth, kHeight - 4);
}

void RvPresetItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = data_.selected && !data_.manageMode ? QColor(0xFF2B2C2Eu)
                                                            : QColor(0xFF141517u);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 2, 2);
    p.fillPath(background, fill);

    if (data_.manageMode) {
        const QRectF box = QRectF(checkRect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(0xFF666666u), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 2, 2);
        if (data_.selected) {
            p.setPen(QPen(QColor(0xFFF4B755u), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF o = box.topLeft();
            p.drawPolyline(QPolygonF({o + QPointF(3.5, 8), o + QPointF(6.5, 11),
                                      o + QPointF(12.5, 4.5)}));
        }
    }

    p.setFont(textFont());
    p.setPen(data_.textColour);
    p.drawText(numberArea(), Qt::AlignLeft | Qt::AlignVCenter, data_.number);
    p.drawText(nameArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawnName());
}

void RvPresetItem::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        pressed_ = tapArea().contains(at);
        pressedCheck_ = checkRect().contains(at);
    }
    event->accept();
}

void RvPresetItem::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A tap on the check box counts as a tap on the row in manage mode.
        const bool tap = (pressed_ && tapArea().contains(at)) ||
                         (pressedCheck_ && checkRect().contains(at));
        pressed_ = pressedCheck_ = false;
        if (tap) emit tapped(data_.index, event->modifiers());
    } else if (event->button() == Qt::RightButton && !data_.manageMode && rect().contains(at)) {
        emit menuRequested(data_.index, event->globalPosition().toPoint());
    }
    event->accept();
}

// The second press of a double click is not a new tap: a double click selects once.
void RvPresetItem::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = pressedCheck_ = false;
    event->accept();
}
