// The save-as alert: a slot from the drop-down and a name.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

#include "common/common/rv_preset_number.h"
#include "common/l10n/rv_translator.h"
#include "rv_components/alerts/alert_parts.h"
#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/dropdown_search/dropdown_search.h"

namespace {

using namespace alert_parts;

// The drop-down offers this many slots, indices 0 to 239, each shown through
// getPresetNumberWithIndex.
constexpr int kSlots = 240;

// The name field calls this with its text before and after an edit, and keeps what it returns:
// printable text of at most name_rules::kNameLength characters.
QString presetNameFilter(const QString& previous, const QString& edited) {
    return name_rules::printableFilter(previous, edited, name_rules::kNameLength);
}

// Dark drop-down listing every slot with `index` preselected; the index is passed on as given,
// without a range check here.
DropdownSearch::Config slotChoice(int index) {
    DropdownSearch::Config c;
    c.buttonPicture = DropdownSearchIcon();
    for (int i = 0; i < kSlots; ++i) c.items << getPresetNumberWithIndex(i);
    c.itemStyle = {QColor(0xCC, 0xCC, 0xCC), 14};
    c.selectedIndex = index;
    c.dfTextStyle = {QColor(0xCC, 0xCC, 0xCC), 16};
    DropdownDecoration look;
    look.fill = QColor(0x08, 0x08, 0x08);
    look.border = QColor(0x33, 0x33, 0x33);
    look.borderWidth = 1;
    look.radius = 2;
    look.focusedBorder = QColor(0x33, 0x33, 0x33);
    look.focusedRadius = 2;
    look.horizontalPadding = 8;
    c.dropdownSearchDecoration = look;
    c.maxHeight = 200;
    return c;
}

}  // namespace

// Builds the alert with a slot drop-down and a name field. It returns null when makeAlert gives no
// alert, otherwise the alert, and onSave receives the chosen slot and the name only when Save is
// accepted.
RvAlert* RvAlertWidget::showPresetSaveWindow(QWidget* context, const QString& title,
                                             const QString& name, int index,
                                             std::function<void(int, const QString&)> onSave) {
    RvAlert* alert = makeAlert(context);
    if (!alert) return nullptr;
    alert->setObjectName(QStringLiteral("presetSaveAlert"));
    QWidget* card = alert->card();
    QVBoxLayout* column = cardColumn(alert, 380);
    addTitle(alert, column, title, "#FFFFFF", nullptr, true);

    // The chosen slot lives as long as the alert.
    auto slot = std::make_shared<int>(index);
    auto* slotField = new DropdownSearch(slotChoice(index), card);
    slotField->setObjectName(QStringLiteral("slot"));
    slotField->setFixedSize(200, 40);
    // The alert is the connection's context, so the lambda stops running once the alert is gone;
    // if the user never picks, the slot stays at `index`.
    QObject::connect(slotField, &DropdownSearch::changed, alert,
                     [slot](int chosen, const QString&) { *slot = chosen; });
    column->addLayout(labelledRow(
        label(rvTr(QStringLiteral("Preset Num")), "slotLabel", "#CCCCCC", 14, card, true), 100,
        slotField));
    column->addSpacing(16);
    auto* field = new AlertNameField(QStringLiteral("name"), name, &presetNameFilter,
                                     QSize(200, 40), 16, card);
    column->addLayout(labelledRow(
        label(rvTr(QStringLiteral("Preset Name")), "nameLabel", "#CCCCCC", 14, card, true), 100,
        field));
    column->addSpacing(26);

    auto* cancel = new PlateButton(QStringLiteral("cancel"), QSize(100, 40),
                                   {QString(), Qt::transparent, Qt::white, 16}, card);
    cancel->setText(rvTr(QStringLiteral("Cancel")));
    auto* save = new PlateButton(QStringLiteral("save"), QSize(80, 40),
                                 {QString(), Qt::transparent, QColor(0xF4, 0xB7, 0x55), 16}, card);
    save->setText(rvTr(QStringLiteral("Save")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);

    // The lambda holds its own copies of the slot pointer and onSave, since this function has
    // returned by the time Save is pressed. It returns false, before onSave, when the name is
    // refused.
    openEditingAlert(alert, cancel, save, field, [field, slot, onSave] {
        const QString text = field->text();
        // An empty name is stored as empty; only what the name field cannot give back is
        // refused.
        if (refuseUnstorableName(text, true)) return false;
        // A null onSave still returns true, so the save goes through without a handler.
        if (onSave) onSave(*slot, text);
        return true;
    });
    return alert;
}
