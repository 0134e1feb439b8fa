/*
 * Shows a preset's controller settings: a fixed list of five entries on the left and, for the
 * chosen entry, a flowing grid of cards with tick boxes. setRecord copies the preset and
 * selectCtrl changes the entry; both then restyle the entries and rebuild the cards. Cards come
 * from ctrlCards over the record's ctrl and slot data, and are shown in a pool of reused
 * CtrlCardView widgets. A tick click asks the shared preset control for the opposite state. The
 * box changes only when showCards runs again with new data.
 */
#include "pages/main_window/preset_settings/ctrl_settings_content.h"

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_settings/flow_layout.h"
#include "pages/main_window/preset_settings/preset_settings_look.h"
#include "widgets/common/asset_pixmap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace preset_settings;

namespace {

// Untranslated labels in entry order; showEntries translates them on each call, so a language
// change is picked up.
constexpr std::array<const char*, 5> kEntryLabels = {"CTRL 1", "CTRL 2", "CTRL 3", "CTRL 4",
                                                     "Preset CTRL"};

}  // namespace

CtrlCheckBox::CtrlCheckBox(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
}

void CtrlCheckBox::setTicked(bool ticked) {
    ticked_ = ticked;
    update();
}

// A rounded outline, accent-coloured when ticked and grey otherwise. It is inset by half a pixel
// so the 1-pixel pen stays inside the 16-pixel box, and the tick is a two-segment path.
void CtrlCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgba(kAccent);
    p.setPen(QPen(ticked_ ? accent : QColor(0xFF666666u), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (ticked_) {
        QPainterPath tick;
        tick.moveTo(3.5, 8);
        tick.lineTo(6.5, 11);
        tick.lineTo(12.5, 4.5);
        p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
}

void CtrlCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // Counts only a left-button release inside the box, so pressing and then dragging off cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

CtrlCardView::CtrlCardView(QWidget* parent) : QWidget(parent) {
    // In the 66 by 86 card, the 16 by 16 box sits at the top left and the 50 by 70 picture starts
    // at (16, 16), filling the rest exactly.
    setFixedSize(66, 86);
    box_ = new CtrlCheckBox(this);
    box_->setObjectName(QStringLiteral("ctrlCheckBox"));
    box_->move(0, 0);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("ctrlCardPicture"));
    picture_->setGeometry(16, 16, 50, 70);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setStyleSheet(QStringLiteral("color: #CCCCCC; font-size: 11px;"));
    // The wish is the opposite of what the box shows now; the box itself waits for the answer.
    connect(box_, &CtrlCheckBox::clicked, this,
            [this] { emit toggled(card_.slotId, !box_->isTicked()); });
}

void CtrlCardView::showCard(const preset_settings::CtrlCard& card) {
    // Reloads only when the path changes or nothing is shown yet, so repeated updates of the same
    // card skip loading and scaling.
    const bool newPicture = card.picture != card_.picture || picture_->pixmap().isNull();
    card_ = card;
    box_->setTicked(card.ticked);
    picture_->setProperty("picture", card.picture);
    if (newPicture) {
        const QPixmap pixmap = assetPixmap(card.picture);
        if (pixmap.isNull()) {
            // A missing picture shows the module's name instead.
            picture_->setPixmap(QPixmap());
            picture_->setText(card.name);
        } else {
            picture_->setText(QString());
            picture_->setPixmap(
                pixmap.scaled(50, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    setToolTip(card.name);
}

CtrlSettingsContent::CtrlSettingsContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CtrlSettingsContent"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    QWidget* list = borderedArea(this, "ctrlEntryList", 0);
    list->setFixedWidth(120);
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(10, 10, 10, 10);
    entries->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        entries_[i] = new QPushButton(list);
        entries_[i]->setObjectName(QStringLiteral("ctrlEntry%1").arg(i));
        entries_[i]->setCursor(Qt::PointingHandCursor);
        entries_[i]->setFixedHeight(30);
        connect(entries_[i], &QPushButton::clicked, this, [this, i] { selectCtrl(i); });
        entries->addWidget(entries_[i]);
    }
    entries->addStretch(1);
    row->addWidget(list);

    cardArea_ = borderedArea(this, "ctrlCardArea");
    flow_ = new FlowLayout(cardArea_, 30, 16);
    flow_->setContentsMargins(16, 16, 16, 16);
    row->addWidget(cardArea_, 1);
    showEntries();
}

CtrlSettingsContent::~CtrlSettingsContent() = default;

QList<CtrlCardView*> CtrlSettingsContent::cards() const {
    QList<CtrlCardView*> shown;
    for (CtrlCardView* card : pool_)
        if (!card->isHidden()) shown << card;
    return shown;
}

void CtrlSettingsContent::selectCtrl(int entry) {
    // Out-of-range entries are ignored.
    if (entry < 0 || entry >= 5) return;
    selected_ = entry;
    showEntries();
    showCards();
}

void CtrlSettingsContent::setRecord(const RvModelPreset& preset) {
    // The preset is copied, so later changes to the caller's object are not seen until the next
    // setRecord.
    record_ = std::make_unique<RvModelPreset>(preset);
    showEntries();
    showCards();
}

void CtrlSettingsContent::changeEvent(QEvent* event) {
    // Only the entry labels are translated text here, so only they are refreshed.
    if (event->type() == QEvent::LanguageChange) showEntries();
    QWidget::changeEvent(event);
}

void CtrlSettingsContent::showEntries() {
    for (int i = 0; i < 5; ++i) {
        entries_[i]->setText(rvTr(QLatin1String(kEntryLabels[std::size_t(i)])));
        entries_[i]->setStyleSheet(
            i == selected_
                ? QStringLiteral("QPushButton { background: rgba(239, 202, 129, 128); "
                                 "color: #CCCCCC; border: none; border-radius: 4px; "
                                 "padding: 5px; font-size: 13px; }")
                : QStringLiteral("QPushButton { background: transparent; color: #FFFFFF; "
                                 "border: none; border-radius: 4px; padding: 5px; "
                                 "font-size: 13px; }"
                                 "QPushButton:hover { background: #1E1F21; }"));
    }
}

void CtrlSettingsContent::showCards() {
    QList<preset_settings::CtrlCard> cards;
    // Without a record the card list is empty, and every pooled view is hidden.
    if (record_)
        cards = ctrlCards(record_->ctrl, record_->slot, record_->dims().slotCount, selected_,
                          RvModelManagerCenter::sharedInstance());
    // The card widgets are kept and reused, so that an update never deletes the card the user
    // has just clicked.
    while (pool_.size() < cards.size()) {
        // The pool only grows; views beyond the card count are hidden, not deleted.
        auto* view = new CtrlCardView(cardArea_);
        view->setObjectName(QStringLiteral("ctrlCard%1").arg(pool_.size()));
        connect(view, &CtrlCardView::toggled, this, [this](int slotId, bool tick) {
            // selected_ is read at click time, so the change applies to the entry selected then,
            // not to the one selected when the view was made.
            RvModelPresetControl::sharedInstance().setCtrlOnOff(selected_, slotId, tick ? 1 : 0);
        });
        flow_->addWidget(view);
        pool_ << view;
    }
    for (qsizetype i = 0; i < pool_.size(); ++i) {
        if (i < cards.size()) pool_[i]->showCard(cards[i]);
        pool_[i]->setVisible(i < cards.size());
    }
    // Invalidated so the flow layout places the cards again after their visibility changes.
    flow_->invalidate();
}
