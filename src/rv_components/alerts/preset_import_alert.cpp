// The preset import dialog: one preset slot for each chosen file.
#include <QDebug>

#include "common/common/rv_preset_number.h"
#include "common/l10n/rv_translator.h"
#include "model/rv_model_preset_control.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "rv_components/alerts/slot_choice_alert.h"
#include "widgets/common/dialog_helper.h"

RvAlert* RvAlertWidget::getImprtAlert(const QList<int>& preselected, QWidget* context,
                                      const QStringList& filePaths,
                                      std::function<void(const QList<int>&)> onConfirm) {
    QWidget* window = RvAlert::windowFor(context);
    if (!window) return nullptr;
    if (filePaths.isEmpty()) {
        qDebug() << "preset import dialog: no files";
        return nullptr;
    }
    // One row per entry of the pedal's preset list, as the list shows it.
    const auto& presets = *RvModelPresetControl::sharedInstance().presetList;
    QStringList titles;
    QList<bool> flags(presets.size(), false);
    for (int i = 0; i < presets.size(); ++i)
        titles << getPresetNumberWithIndex(i) + QStringLiteral("     ") + presets[i].name;
    // Numbers outside the list are left out; a number given twice ticks its row once.
    for (int n : preselected)
        if (n >= 0 && n < flags.size()) flags[n] = true;

    const QString tooMany =
        rvTr("The selected locations are already more than the preset files your selected.");
    SlotChoiceAlert::Look look;
    look.title = rvTr("Import Preset");
    look.countText = rvTr("Select Preset import Location");
    look.refusedText = tooMany;
    look.cardWidth = 400;
    look.closeCross = true;
    look.countBandHeight = 50;
    look.box = QSize(350, 300);
    look.rowWidth = 250;
    look.rowGap = 5;
    look.scrollBarWidth = 6;
    look.cancelSize = QSize(86, 40);
    look.cancelText = "#CCCCCC";
    look.importSize = QSize(90, 40);
    auto* alert =
        new SlotChoiceAlert(window, {RvAlert::Entrance::slideUp, true}, look,
                            SlotSelection(flags, int(filePaths.size()), false), titles,
                            [onConfirm, tooMany](SlotChoiceAlert& self) {
                                const SlotSelection& s = self.selection();
                                if (s.getSelectLenght() > s.fileCount()) {
                                    // More presets were ticked at the start than files were chosen.
                                    DialogHelper::textPromptDialog({}, tooMany, rvTr("Warning"));
                                    return;
                                }
                                // The dialog stays: the caller's progress alert covers it, and the
                                // caller closes both when its job ends.
                                if (onConfirm) onConfirm(s.getSelectLocation());
                            });
    alert->setObjectName(QStringLiteral("presetImportAlert"));
    alert->open();
    return alert;
}
