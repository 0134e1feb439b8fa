/*
 * Shows one check-box row per slot flag of a SlotSelection, with a count line, an all-select box,
 * Cancel and Import. Every tick, from a row or from all-select, is handed to selection_, which
 * decides what changes. refresh then rewrites every row, the all-select box, the count line and
 * Import's enabled state from selection_. The widgets therefore keep no tick of their own beyond
 * one handler. Import passes the alert itself to onImport_, which can read the result through
 * selection().
 */
#include "rv_components/alerts/slot_choice_alert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/l10n/rv_translator.h"
#include "rv_components/alerts/alert_parts.h"
#include "widgets/check_box_row/list_check_box.h"
#include "widgets/common/toast.h"

using namespace alert_parts;

SlotChoiceAlert::SlotChoiceAlert(QWidget* window, Behaviour behaviour, Look look,
                                 SlotSelection selection, const QStringList& rowTitles,
                                 std::function<void(SlotChoiceAlert&)> onImport)
    : RvAlert(window, behaviour),
      look_(std::move(look)),
      selection_(std::move(selection)),
      onImport_(std::move(onImport)) {
    QWidget* c = card();
    c->setFixedWidth(look_.cardWidth);
    auto* column = new QVBoxLayout(c);
    column->setContentsMargins(25, 20, 25, 20);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addWidget(label(look_.title, "title", "#FFFFFF", 16, c), 1);
    if (look_.closeCross) {
        QAbstractButton* cross = closeCross(c);
        connect(cross, &QAbstractButton::clicked, this, &RvAlert::closeRoute);
        top->addWidget(cross, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    count_ = label(QString(), "count", "#666666", 14, c);
    // A band height above zero fixes the count line's height and leaves out the spacing and the
    // rule; zero puts 12 px above it and a rule with spacing below.
    if (look_.countBandHeight > 0) {
        count_->setFixedHeight(look_.countBandHeight);
    } else {
        column->addSpacing(12);
    }
    column->addWidget(count_);
    if (look_.countBandHeight == 0) {
        column->addSpacing(12);
        column->addWidget(rule("#666666", c));
        column->addSpacing(16);
    }

    auto* box = new QScrollArea(c);
    box->setObjectName(QStringLiteral("slotList"));
    box->setFixedSize(look_.box);
    box->setWidgetResizable(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is two pixels wider than scrollBarWidth and its handle radius is half of
    // scrollBarWidth: with the default 4, a 6 px bar and a 2 px radius.
    box->setStyleSheet(
        QStringLiteral("QScrollArea#slotList { background: transparent; border: 1px solid #666666;"
                       " border-radius: 4px; }"
                       "QScrollArea#slotList > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { width: %1px; background: transparent; margin: 4px 2px"
                       " 4px 0; }"
                       "QScrollBar::handle:vertical { background: #404040; border-radius: %2px;"
                       " min-height: 30px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(look_.scrollBarWidth + 2)
            .arg(look_.scrollBarWidth / 2));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("rows"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(look_.rowGap);
    // One row per flag, each lambda carrying its own index to onRow; a row without a title gets an
    // empty string through value(i).
    for (int i = 0; i < selection_.flags().size(); ++i) {
        auto* row = new List_checkBox(
            selection_.flags()[i], [this, i](bool v) { onRow(i, v); }, rowTitles.value(i),
            look_.rowWidth, list);
        row->setObjectName(QStringLiteral("slot%1").arg(i));
        rows->addWidget(row);
        rows_ << row;
    }
    // The stretch keeps the rows at the top when they do not fill the box.
    rows->addStretch(1);
    box->setWidget(list);
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    // The all-select box and its text answer a tap the same way: the flag flips.
    allSelect_ = new List_checkBox(
        false,
        [this](bool v) {
            // setAllSelect may tick fewer rows than there are, only as many as files; refresh
            // shows what it actually ticked.
            selection_.setAllSelect(v);
            refresh();
        },
        rvTr(QStringLiteral("All Select")), 140, c);
    allSelect_->setObjectName(QStringLiteral("allSelect"));
    bottom->addWidget(allSelect_);
    bottom->addStretch(1);
    auto* cancel =
        new PlateButton(QStringLiteral("cancel"), look_.cancelSize,
                        {QStringLiteral("assets/image/common/window_bg_cancel.png"),
                         QColor(0x33, 0x33, 0x33), QColor(QString::fromLatin1(look_.cancelText))},
                        c);
    cancel->setText(rvTr(QStringLiteral("Cancel")));
    connect(cancel, &QAbstractButton::clicked, this, &RvAlert::closeRoute);
    bottom->addWidget(cancel);
    bottom->addSpacing(12);
    import_ = new PlateButton(QStringLiteral("import"), look_.importSize,
                              {QStringLiteral("assets/image/common/window_bg_ok.png"),
                               QColor(0x33, 0x33, 0x33), QColor(0xF4, 0xB7, 0x55)},
                              c);
    import_->setText(rvTr(QStringLiteral("Import")));
    // Import is disabled while importEnabled is false, but the check is repeated here together
    // with isOpen, so a click reaching a closed alert does nothing.
    connect(import_, &QAbstractButton::clicked, this, [this] {
        if (isOpen() && selection_.importEnabled() && onImport_) onImport_(*this);
    });
    bottom->addWidget(import_);
    column->addLayout(bottom);
    // The first refresh sets the count line, the row ticks and Import's state from the start.
    refresh();
}

void SlotChoiceAlert::onRow(int slot, bool value) {
    // refresh runs whether or not the tick was accepted, so a refused row is set back to its
    // stored flag as well as the toast being shown.
    if (!selection_.toggleRow(slot, value)) ExToast::showWarningToast(look_.refusedText);
    refresh();
}

void SlotChoiceAlert::refresh() {
    const QList<bool>& flags = selection_.flags();
    // rows_ was built from flags, and neither toggleRow nor setAllSelect resizes them, so both
    // lists have the same length.
    for (int i = 0; i < rows_.size(); ++i) rows_[i]->setValue(flags[i]);
    allSelect_->setValue(selection_.allSelect());
    // For example, countText "Files" with 2 of 3 ticked reads "Files (2 / 3)".
    count_->setText(
        look_.countText +
        QStringLiteral(" (%1 / %2)").arg(selection_.getSelectLenght()).arg(selection_.fileCount()));
    import_->setEnabled(selection_.importEnabled());
}
