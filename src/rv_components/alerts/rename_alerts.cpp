// The two rename alerts: a user IR slot's name, a preset's name and style.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/l10n/rv_translator.h"
#include "rv_components/alerts/alert_parts.h"
#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/toast.h"

namespace {

using namespace alert_parts;

// The IR name field is emptied by any character outside the file-name set, while the preset fields
// below only drop such characters.
QString irNameFilter(const QString& previous, const QString& edited) {
    return name_rules::fileNameFilter(previous, edited);
}
// Preset names keep 16 characters (kNameLength); the style filter below keeps 9 (kStyleLength).
QString presetNameFilter(const QString& previous, const QString& edited) {
    return name_rules::printableFilter(previous, edited, name_rules::kNameLength);
}
QString styleFilter(const QString& previous, const QString& edited) {
    return name_rules::printableFilter(previous, edited, name_rules::kStyleLength);
}

// "Cancel" and "OK" at the right, after 160 of space.
QHBoxLayout* buttonRow(PlateButton* cancel, PlateButton* ok) {
    auto* r = new QHBoxLayout;
    r->setSpacing(0);
    // The fixed 160 and the stretch push both buttons to the right edge of the card.
    r->addSpacing(160);
    r->addStretch(1);
    r->addWidget(cancel);
    r->addSpacing(15);
    r->addWidget(ok);
    return r;
}

}  // namespace

RvAlert* RvAlertWidget::getIRReName(QWidget* context, const QString& nameLabel,
                                    const QString& title, const QString& name,
                                    const QString& numberLabel, const QString& numberText,
                                    std::function<void(const QString&)> onConfirm) {
    // makeAlert gives null when there is no window; the builder then returns null and nothing is
    // shown.
    RvAlert* alert = makeAlert(context);
    if (!alert) return nullptr;
    alert->setObjectName(QStringLiteral("irRenameAlert"));
    QWidget* card = alert->card();
    QVBoxLayout* column = cardColumn(alert, 440);
    addTitle(alert, column, title, "#CCCCCC", "#333333");

    column->addLayout(labelledRow(label(numberLabel, "numberLabel", "#CCCCCC", 14, card), 110,
                                  label(numberText, "numberText", "#CCCCCC", 14, card)));
    column->addSpacing(16);
    auto* field =
        new AlertNameField(QStringLiteral("name"), name, &irNameFilter, QSize(250, 50), 14, card);
    column->addLayout(labelledRow(label(nameLabel, "nameLabel", "#CCCCCC", 14, card), 100, field));
    column->addSpacing(8);
    auto* hint = label(name_rules::lengthHint(), "hint", "#666666", 14, card);
    column->addWidget(hint);
    column->addSpacing(24);

    auto* cancel = new PlateButton(QStringLiteral("cancel"), QSize(86, 40), {}, card);
    cancel->setText(rvTr(QStringLiteral("Cancel")));
    auto* ok = new PlateButton(QStringLiteral("ok"), QSize(86, 40), {}, card);
    ok->setText(rvTr(QStringLiteral("OK")));
    column->addLayout(buttonRow(cancel, ok));

    // The confirm action returns false to keep the alert open and true to let it close; onConfirm
    // runs before the close.
    openEditingAlert(alert, cancel, ok, field, [field, onConfirm] {
        const QString text = field->text();
        // When refuseUnstorableName refuses the text, nothing is called and the alert stays open.
        if (refuseUnstorableName(text, false)) return false;
        if (onConfirm) onConfirm(text);
        return true;
    });
    return alert;
}

RvAlert* RvAlertWidget::showReNameAlert(
    QWidget* context, const QString& labelText, const QString& title, const QString& name,
    const QString& style, std::function<void(const QString&, const QString&)> onConfirm) {
    RvAlert* alert = makeAlert(context);
    if (!alert) return nullptr;
    alert->setObjectName(QStringLiteral("presetRenameAlert"));
    QWidget* card = alert->card();
    QVBoxLayout* column = cardColumn(alert, 440);
    addTitle(alert, column, title, "#CECECE", "#333333");

    auto* nameField = new AlertNameField(QStringLiteral("name"), name, &presetNameFilter,
                                         QSize(250, 50), 14, card);
    column->addLayout(
        labelledRow(label(labelText, "nameLabel", "#666666", 14, card), 100, nameField));
    column->addSpacing(16);
    auto* styleField =
        new AlertNameField(QStringLiteral("style"), style, &styleFilter, QSize(250, 50), 14, card);
    column->addLayout(labelledRow(
        label(rvTr(QStringLiteral("Style")), "styleLabel", "#666666", 14, card), 100, styleField));
    column->addSpacing(28);

    // These buttons get plate images and colours; the IR alert passes {} and takes PlateButton's
    // default look.
    auto* cancel = new PlateButton(QStringLiteral("cancel"), QSize(86, 40),
                                   {QStringLiteral("assets/image/common/window_bg_cancel.png"),
                                    QColor(0x33, 0x33, 0x33), QColor(0xCE, 0xCE, 0xCE)},
                                   card);
    cancel->setText(rvTr(QStringLiteral("Cancel")));
    auto* ok = new PlateButton(QStringLiteral("ok"), QSize(86, 40),
                               {QStringLiteral("assets/image/common/window_bg_ok.png"),
                                QColor(0x33, 0x33, 0x33), QColor(0xF4, 0xB7, 0x55)},
                               card);
    ok->setText(rvTr(QStringLiteral("OK")));
    column->addLayout(buttonRow(cancel, ok));

    openEditingAlert(alert, cancel, ok, nameField, [nameField, styleField, onConfirm] {
        const QString text = nameField->text();
        const QString styleText = styleField->text();
        // The name is checked first, so a bad name and a bad style give only the name's refusal.
        if (refuseUnstorableName(text, false)) return false;
        // An empty style passes, since readsBack accepts empty text; a style longer than 9, or one
        // holding DEL (0x7F), which styleFilter lets through, is refused with the length hint.
        if (!name_rules::readsBack(styleText, name_rules::kStyleLength)) {
            ExToast::showToast(name_rules::lengthHint());
            return false;
        }
        if (onConfirm) onConfirm(text, styleText);
        return true;
    });
    return alert;
}
