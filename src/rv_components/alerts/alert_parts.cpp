/*
 * Builds the pieces the feature alerts share. PlateButton paints either its bundle picture or a
 * rounded plate, then a dark overlay while disabled or a faint white wash while a picture is
 * pressed, with the text on top. AlertNameField passes each user edit through its filter and puts
 * the cursor back where the user left it. The free helpers build an alert in steps: makeAlert,
 * cardColumn, addTitle, rows from labelledRow, then openEditingAlert, whose accept callback can
 * use refuseUnstorableName to keep the alert open.
 */
#include "rv_components/alerts/alert_parts.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/close_cross_button.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/common/toast.h"

PlateButton::PlateButton(const QString& objectName, QSize size, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setObjectName(objectName);
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The picture is loaded once here; paintEvent only checks whether it is null to choose between
    // picture and plate.
    if (!look_.picture.isEmpty()) picture_ = assetPixmap(look_.picture);
    QFont f = font();
    f.setPixelSize(SharedTextSize::of(look_.textSize));
    f.setBold(look_.bold);
    setFont(f);
}

void PlateButton::changeEvent(QEvent* event) {
    // Keeps the pointing hand only while the button can be clicked.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

void PlateButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect());
    // A picture wins over the plate; a plate with zero alpha draws nothing, leaving only the text.
    if (!picture_.isNull()) {
        p.drawPixmap(rect(), picture_);
    } else if (look_.plate.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? look_.plate.lighter(130) : look_.plate);
        p.drawRoundedRect(r, 4, 4);
    }
    // The half-transparent black covers picture and plate alike; a pressed picture cannot be
    // lightened like the plate, so it gets a faint white wash instead.
    if (!isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 128));
        p.drawRoundedRect(r, 4, 4);
    } else if (isDown() && !picture_.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 24));
        p.drawRoundedRect(r, 4, 4);
    }
    p.setPen(isEnabled() ? look_.text : QColor(0x66, 0x66, 0x66));
    p.drawText(rect(), Qt::AlignCenter, text());
}

AlertNameField::AlertNameField(const QString& objectName, const QString& text, Filter filter,
                               QSize size, int textSize, QWidget* parent)
    : QLineEdit(text, parent), filter_(filter), previous_(text) {
    setObjectName(objectName);
    setFixedSize(size);
    setFrame(false);
    // Tab stays inside the alert; the field gives the focus back only by a click elsewhere.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QStringLiteral("QLineEdit { background: #080808; color: #CCCCCC;"
                                 " border: 1px solid #333333; border-radius: 2px;"
                                 " padding: 0 8px; font-size: %1px; }"
                                 "QLineEdit:focus { border-color: #080808; }")
                      .arg(SharedTextSize::of(textSize)));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor(0xCC, 0xCC, 0xCC));
    setPalette(pal);
    // textEdited fires only for user edits, not for setText, so program text skips the filter and
    // the setText in onEdited does not call onEdited again.
    connect(this, &QLineEdit::textEdited, this, &AlertNameField::onEdited);
}

void AlertNameField::onEdited(const QString& edited) {
    // With no filter every edit is kept as typed.
    const QString kept = filter_ ? filter_(previous_, edited) : edited;
    previous_ = kept;
    if (kept == edited) return;
    // The cursor stays after what the user put in, less what the filter took out.
    const int removed = int(edited.size() - kept.size());
    const int cursor =
        kept.isEmpty() ? 0 : std::clamp(cursorPosition() - removed, 0, int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

namespace alert_parts {

QLabel* label(const QString& text, const char* name, const char* color, int size, QWidget* parent,
              bool plainSize) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: %2px;")
                         .arg(QString::fromLatin1(color))
                         .arg(plainSize ? size : SharedTextSize::of(size)));
    return l;
}

QWidget* rule(const char* color, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget paints its style-sheet background only with this attribute; without it the
    // rule stays invisible.
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(QString::fromLatin1(color)));
    return line;
}

QAbstractButton* closeCross(QWidget* parent) {
    return new CloseCrossButton(24, QColor(0xCC, 0xCC, 0xCC),
                                assetPixmap(QStringLiteral("assets/image/common/btn_close.png")),
                                parent);
}

RvAlert* makeAlert(QWidget* context) {
    QWidget* window = RvAlert::windowFor(context);
    return window ? new RvAlert(window, {}) : nullptr;
}

QVBoxLayout* cardColumn(RvAlert* alert, int width) {
    alert->card()->setFixedWidth(width);
    auto* column = new QVBoxLayout(alert->card());
    column->setContentsMargins(30, 24, 30, 26);
    column->setSpacing(0);
    return column;
}

void addTitle(RvAlert* alert, QVBoxLayout* column, const QString& title, const char* colour,
              const char* ruleColour, bool bold) {
    QWidget* card = alert->card();
    QLabel* text = label(title, "title", colour, 16, card, bold);
    // Appended after the style sheet label set, so colour and size stay and only the weight is
    // added.
    if (bold) text->setStyleSheet(text->styleSheet() + QStringLiteral(" font-weight: bold;"));
    column->addWidget(text);
    if (ruleColour) {
        column->addSpacing(14);
        column->addWidget(rule(ruleColour, card));
    }
    column->addSpacing(20);
}

QHBoxLayout* labelledRow(QWidget* left, int leftWidth, QWidget* right) {
    left->setFixedWidth(leftWidth);
    auto* r = new QHBoxLayout;
    r->setSpacing(0);
    r->addWidget(left);
    r->addWidget(right);
    r->addStretch(1);
    return r;
}

void openEditingAlert(RvAlert* alert, QAbstractButton* cancel, QAbstractButton* confirm,
                      QLineEdit* field, std::function<bool()> accept) {
    // The guard lets a click or Enter arriving after the alert is destroyed or closed do nothing,
    // so a second press cannot run accept twice.
    QPointer<RvAlert> guard(alert);
    auto run = [guard, accept = std::move(accept)] {
        if (!guard || !guard->isOpen()) return;
        // The callback runs before the alert closes.
        if (accept() && guard) guard->closeRoute();
    };
    QObject::connect(cancel, &QAbstractButton::clicked, alert, &RvAlert::closeRoute);
    QObject::connect(confirm, &QAbstractButton::clicked, alert, run);
    alert->setEnterAction(run);
    alert->open();
    field->setFocus();
    // Moves the cursor to the end of the text without selecting it.
    field->end(false);
}

bool refuseUnstorableName(const QString& name, bool emptyAllowed) {
    // Refused when the name is empty and that is not allowed, or when it would not read back
    // within the name length.
    if ((name.isEmpty() && !emptyAllowed) ||
        !name_rules::readsBack(name, name_rules::kNameLength)) {
        ExToast::showToast(name_rules::lengthHint());
        return true;
    }
    return false;
}

}  // namespace alert_parts
