/*
 * Builds the IR tab: a fixed header and a scroll area holding one self-painted row per user IR
 * slot, all made once in the constructor and never rebuilt. The row names come from the
 * catalogue's user IR list; refresh copies them in, at construction and whenever the event bus
 * brings the user IR list notice. A right-button release or the menu key on a row emits
 * menuRequested, the tab opens the row menu at that point, and the entry chosen leads to the
 * import warning or the rename dialog.
 */
#include "pages/main_window/preset_list/operations/ir_list_tab.h"

#include "app/shared_text_sizes.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_list/operations/ir_row_menu.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/toast.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// Notice code after which the names are read again.
constexpr std::int64_t kUserIrListNotice = 0x14000000;
// Shared by the header title and the painted rows, so the number columns line up.
constexpr int kNumberWidth = 40;

// A header label with a transparent background, the given colour, and the size truncated to whole
// pixels.
QLabel* cell(QWidget* parent, double size, const char* colour) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(static_cast<int>(size));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

}  // namespace

// The number text is fixed here, since a row's slot never changes; only the name is set later.
IrListRow::IrListRow(int slot, QWidget* parent)
    : QWidget(parent), slot_(slot), number_(IrListTab::slotNumber(slot)) {
    setObjectName(QStringLiteral("irRow%1").arg(slot));
    setFixedHeight(IrListTab::kRowHeight);
}

void IrListRow::setName(const QString& name) {
    // An unchanged name skips the repaint; refresh sets all twenty rows each time it runs.
    if (name == name_) return;
    name_ = name;
    update();
}

QString IrListRow::name() const {
    return name_;
}

void IrListRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the row, so pressing here and releasing outside opens no menu;
    // the point is passed globally for the menu to map.
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()))
        emit menuRequested(slot_, event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void IrListRow::contextMenuEvent(QContextMenuEvent* event) {
    // A right click opens the menu on its release; only the menu key comes this way.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuRequested(slot_, mapToGlobal(rect().center()));
    // Accepted in every case, so a mouse-made context menu event does not travel on to the parent.
    event->accept();
}

void IrListRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(hovered_ ? 0xFF2B2C2E : 0xFF151515));
    // Inset by 1 px top and bottom: the rows have no spacing between them, so neighbouring
    // backgrounds show a 2 px gap.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 2, 2);
    // Laid out as the header above it: 6 px in, the number 40 wide, 6 px, the name up to
    // 8 px before the edge.
    QFont font = this->font();
    font.setPixelSize(static_cast<int>(fontSize14));
    painter.setFont(font);
    painter.setPen(QColor(0xFFCCCCCCu));
    const QRect number(6, 0, kNumberWidth, height());
    // For a row 300 px wide: the number box ends at x 45, so the name starts at 52 and is 300 - 45
    // - 1 - 6 - 8 = 240 wide, ending 8 px before the edge.
    const QRect name(number.right() + 1 + 6, 0, width() - number.right() - 1 - 6 - 8, height());
    for (const auto& [box, text] : {std::pair{number, number_}, std::pair{name, name_}}) {
        // Each text is clipped to its own box, so a long name stops at the right margin.
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void IrListRow::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void IrListRow::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

IrListTab::IrListTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("irListTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("irListHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto* headerLayout = new QHBoxLayout(header);
    // Lined up with the preset tab's title bar and with the rows below.
    headerLayout->setContentsMargins(6, 0, 14, 0);
    headerLayout->setSpacing(6);
    numberTitle_ = cell(header, fontSize14, "#CCCCCC");
    numberTitle_->setFixedWidth(kNumberWidth);
    nameTitle_ = cell(header, fontSize14, "#CCCCCC");
    headerLayout->addWidget(numberTitle_);
    headerLayout->addWidget(nameTitle_, 1);
    layout->addWidget(header);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("irListScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width the rows get stays the same whether or not the twenty rows
    // overflow the height.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #404040; border-radius: 3px; min-height: 20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // The body goes into the scroll area before its rows are made in it.
    auto* body = new QWidget;
    scroll_->setWidget(body);
    auto* rowsLayout = new QVBoxLayout(body);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // Exactly kSlots rows in slot order, so rows_[slot] is that slot's row; showMenu and renameIr
    // index it without a check.
    for (int slot = 0; slot < kSlots; ++slot) {
        auto* row = new IrListRow(slot, body);
        connect(row, &IrListRow::menuRequested, this, &IrListTab::showMenu);
        rowsLayout->addWidget(row);
        rows_.append(row);
    }
    // When the area is taller than the twenty rows, the stretch keeps them at the top at their
    // fixed height.
    rowsLayout->addStretch(1);
    layout->addWidget(scroll_, 1);

    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& e) {
            // Other notice codes of the same event type are ignored.
            if (e.code == kUserIrListNotice) refresh();
        });
    // The titles are set once here; later language changes arrive through changeEvent.
    retranslate();
    refresh();
}

QString IrListTab::slotNumber(int slot) {
    // Zero-padded to two digits: slot 0 gives "01", slot 19 gives "20".
    return QStringLiteral("%1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

void IrListTab::refresh() {
    const auto& irs = RvModelManagerCenter::sharedInstance().userIRs();
    // Before the pedal's list has arrived a slot shows its number alone.
    for (int slot = 0; slot < kSlots; ++slot)
        rows_[slot]->setName(slot < irs.size() ? irs[slot].name : QString());
}

void IrListTab::retranslate() {
    numberTitle_->setText(rvTr(QStringLiteral("No.")));
    nameTitle_->setText(rvTr(QStringLiteral("IR Name")));
}

void IrListTab::changeEvent(QEvent* event) {
    // Only the titles are translated; the row names are the pedal's and stay as they are.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void IrListTab::showMenu(int slot, const QPoint& globalPos) {
    // The menu is anchored on the row widget; any entry other than ImportIr is taken as a rename.
    showIrRowMenu(rows_[slot], globalPos, [this, slot](IrRowMenuEntry entry) {
        if (entry == IrRowMenuEntry::ImportIr)
            importIr(slot);
        else
            renameIr(slot);
    });
}

// Confirming the overwrite warning opens the IR manager view; the cancel handler does nothing.
void IrListTab::importIr(int) {
    DialogHelper::showWarningDialog(
        rvTr(QStringLiteral(
            "This operation will overwrite the currently selected IR file. Do you want to continue?")),
        [] { RvAlertWidget::getIrManageView(); }, rvTr(QStringLiteral("Import IR")),
        WarningDialogOptions().withContext(window()).withCancel([] {}));
}

void IrListTab::renameIr(int slot) {
    // The name as last refreshed prefills the dialog, next to the same two-digit number the row
    // shows.
    const QString name = rows_[slot]->name();
    // The row is not touched here; it shows the new name only once refresh reads it from the
    // catalogue.
    RvAlertWidget::getIRReName(
        this, rvTr(QStringLiteral("IR file name")), rvTr(QStringLiteral("Rename IR")), name,
        rvTr(QStringLiteral("IR file number")), slotNumber(slot), [slot](const QString& newName) {
            // The model refuses a name the pedal could not give back; then nothing was sent.
            if (RvModelPresetControl::sharedInstance().renameUserIr(slot, newName))
                ExToast::showToast(rvTr(QStringLiteral("Rename Success")));
        });
}
