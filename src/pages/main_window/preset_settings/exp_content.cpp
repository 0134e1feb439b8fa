/*
 * Shows one expression pedal's three targets and sends each edit to the shared preset control. The
 * constructor ties each column's module, parameter and range signals to calls that carry the pedal
 * and the column. setRecord rebuilds each column from the record through the catalogue and keeps
 * the built entries in shown_, so a later choice index is read against the same list that is on
 * screen. targets_ holds each column's target as of the last setRecord, and the range sliders
 * compare it with the live target before a typed value is sent.
 */
#include "pages/main_window/preset_settings/exp_content.h"

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_settings/target_column.h"
#include "pages/main_window/preset_settings/three_columns.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_slider.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

ExpContent::ExpContent(int pedal, QWidget* parent) : QWidget(parent), pedal_(pedal) {
    setObjectName(QStringLiteral("ExpContent%1").arg(pedal));
    columns_ = layOutThreeColumns(this, true);
    for (int c = 0; c < 3; ++c) {
        connect(columns_[c], &TargetColumn::moduleChosen, this, [this, c](int index) {
            // The index is a place in the list last shown, and values holds the slot number for
            // each place. An index outside that list is ignored.
            const auto& values = shown_[c].modules.values;
            if (index < 0 || index >= values.size()) return;
            // A new target starts at its model's first knob, with that knob's range.
            RvModelPresetControl::sharedInstance().setExpTarget(pedal_, c, values[index]);
        });
        connect(columns_[c], &TargetColumn::paraChosen, this, [this, c](int index) {
            if (index < 0 || index >= shown_[c].paras.size()) return;
            // The target module stays the one last shown. Only the parameter changes, sent as its
            // place in that column's list.
            RvModelPresetControl::sharedInstance().setExpTarget(pedal_, c, shown_[c].target, index);
        });
        connect(columns_[c], &TargetColumn::minMoved, this, [this, c](double value) {
            RvModelPresetControl::sharedInstance().setExpMinValue(pedal_, c, value);
        });
        connect(columns_[c], &TargetColumn::maxMoved, this, [this, c](double value) {
            RvModelPresetControl::sharedInstance().setExpMaxValue(pedal_, c, value);
        });
        // The range goes to the entry of the pedal's current preset, whatever it targets by
        // the time the value is sent.
        for (RvSlider* range : {columns_[c]->minSlider(), columns_[c]->maxSlider()})
            range->setTypedTargetCheck([this, c] { return liveTarget(c) == targets_[c]; });
    }
}

ExpContent::RangeTarget ExpContent::rangeTarget(const RvModelPreset& preset,
                                                std::uint64_t generation, int entry) {
    // Reads entry i as an int, or -1 when i is negative or past the end. An unset slot of -1 then
    // makes module and algorithm -1 as well.
    const auto at = [](const auto& list, int i) {
        return i >= 0 && std::size_t(i) < list.size() ? int(list[std::size_t(i)]) : -1;
    };
    // Columns and pedals share one flat list of three entries per pedal, so pedal 1, column 2
    // reads entry 5.
    RangeTarget t{generation, at(preset.exp.expTargetAlgorObjectList, entry)};
    t.module = at(preset.slot.effectSlotModule, t.slot);
    t.algorithm = at(preset.slot.effectSlotAlgro, t.slot);
    t.parameter = at(preset.exp.expTargetAlgorEffectNum, entry);
    return t;
}

ExpContent::RangeTarget ExpContent::liveTarget(int column) const {
    // With no control or no current preset, the result is the default target: generation 0 and
    // every field -1.
    if (!RvModelPresetControl::hasInstance()) return {};
    const RvModelPresetControl& model = RvModelPresetControl::sharedInstance();
    if (!model.currentPreset) return {};
    return rangeTarget(*model.currentPreset, model.presetGeneration(), column + 3 * pedal_);
}

void ExpContent::setRecord(const RvModelPreset& preset) {
    const RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    for (int c = 0; c < 3; ++c) {
        // Without the parsed catalogue the column is emptied, and its shown_ entry keeps whatever
        // it held before.
        if (!catalogue.isParsed()) {
            qDebug().noquote() << QStringLiteral("算法文件未加载完成");
            columns_[c]->showEmpty();
            continue;
        }
        const preset_settings::ExpColumn& e = shown_[c] = preset_settings::expColumn(
            preset.exp, preset.slot, preset.dims().slotCount, pedal_, c, catalogue);
        TargetColumn::Shown shown;
        // "Target " ends in a blank: "Target 1".
        shown.title = rvTr(QStringLiteral("Target ")) + QString::number(c + 1);
        shown.modules = e.modules.texts;
        shown.moduleIndex = e.moduleIndex;
        shown.effectName = e.effectName;
        shown.paras = e.paras;
        shown.paraIndex = e.paraIndex;
        shown.rangeRows = e.hasRange;
        // Both sliders share the range, colours and conversion code. Only their starting value
        // differs.
        for (auto [config, value] : {std::pair{&shown.min, e.shownMin}, {&shown.max, e.shownMax}}) {
            config->min = e.min;
            config->max = e.max;
            config->value = value;
            config->trackColor = QColor(0xFF2B2C2Eu);
            config->textColor = Qt::white;
            config->conversionCode = e.conversionCode;
        }
        // Another preset, or another module or parameter targeted: what was typed is not
        // for it.
        if (const RangeTarget now = liveTarget(c); now != targets_[c]) {
            columns_[c]->minSlider()->dropTypedText();
            columns_[c]->maxSlider()->dropTypedText();
            // Once stored, the sliders' typed-target check passes again until the live target
            // moves away from this one.
            targets_[c] = now;
        }
        columns_[c]->showColumn(shown);
    }
    // Right after the update, as a popup left open on this tab would show a list of the old
    // record.
    QTimer::singleShot(0, this, &ExpContent::closePopups);
}

// Closes the module and parameter drop-downs of all three columns.
void ExpContent::closePopups() {
    for (TargetColumn* column : columns_) {
        column->moduleField()->closeDropDownSearch();
        column->paraField()->closeDropDownSearch();
    }
}
