/*
 * Shows the targets of the three quick-access knobs and sends each choice through the preset
 * control. Each column keeps its built entry in shown_, so a chosen index is checked and mapped
 * against the list the user saw.
 */
#include "pages/main_window/preset_settings/knob_content.h"

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_settings/target_column.h"
#include "pages/main_window/preset_settings/three_columns.h"

#include <QDebug>

KnobContent::KnobContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KnobContent"));
    columns_ = layOutThreeColumns(this, false);
    for (int n = 0; n < 3; ++n) {
        // The entry's own slot, so that the second of two modules of one category is the one
        // assigned when it is the one chosen.
        connect(columns_[n], &TargetColumn::moduleChosen, this, [this, n](int index) {
            const auto& values = shown_[n].modules.values;
            // A place outside the shown module list is ignored.
            if (index < 0 || index >= values.size()) return;
            RvModelPresetControl::sharedInstance().setKnobModule(n, values[index]);
        });
        connect(columns_[n], &TargetColumn::paraChosen, this, [this, n](int index) {
            if (index < 0 || index >= shown_[n].paras.size()) return;
            // The parameter is sent as its place in the shown list, for the knob's current module.
            RvModelPresetControl::sharedInstance().setKnobParam(n, index);
        });
    }
}

void KnobContent::setRecord(const RvModelPreset& preset) {
    const RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    for (int n = 0; n < 3; ++n) {
        // Without the parsed catalogue the column is shown empty, and its shown_ entry stays as it
        // was.
        if (!catalogue.isParsed()) {
            qDebug().noquote() << QStringLiteral("算法文件未加载完成");
            columns_[n]->showEmpty();
            continue;
        }
        shown_[n] = preset_settings::knobColumn(preset.qKnob, preset.slot, preset.dims().slotCount,
                                                n, catalogue);
        TargetColumn::Shown shown;
        // "Knob1": no blank before the number.
        shown.title = rvTr(QStringLiteral("Knob")) + QString::number(n + 1);
        shown.modules = shown_[n].modules.texts;
        shown.moduleIndex = shown_[n].moduleIndex;
        shown.effectName = shown_[n].effectName;
        shown.paras = shown_[n].paras;
        shown.paraIndex = shown_[n].paraIndex;
        // Unlike the expression columns, knob columns set no range rows, so only the module and
        // the parameter are shown.
        columns_[n]->showColumn(shown);
    }
}
