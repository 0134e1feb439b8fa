// The requests of the device model that change a preset's contents or the pedal's store of
// presets. They send through the connected device and report whether something was sent (with
// no device nothing is); the preset record changes when the pedal's answer comes back.
#include "common/files/rv_preset_file.h"
#include "model/records/catalogue_lookup.h"
#include "model/records/preset_slot_operations.h"
#include "model/records/record_sender.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"

#include <QDebug>

#include <vector>

namespace {

RvMapDataEle int4(std::int64_t v) {
    return RvMapDataEle::integer(v, 4);
}
RvMapDataEle int1(std::int64_t v) {
    return RvMapDataEle::integer(v, 1);
}

// A write of one preset sub-command: "type" and then the given elements.
bool sendCommand(std::int32_t code, std::initializer_list<std::pair<QString, RvMapDataEle>> items) {
    RvParamMap map{{"type", int4(code)}};
    for (const auto& [key, element] : items) map.set(key, element);
    return recordSendMessage(RvAddress::presetCommand, map);
}

// A write that edits the current preset. While a preset change is on its way the pedal would
// apply it to the preset it switched to, which the editor does not show yet: nothing is sent.
bool sendEdit(const RvModelPresetControl& model, std::int32_t code,
              std::initializer_list<std::pair<QString, RvMapDataEle>> items) {
    if (model.presetChangePending()) {
        qDebug().noquote() << "preset edit held back during a preset change: 0x" +
                                  QString::number(code, 16);
        return false;
    }
    return sendCommand(code, items);
}

QString joined(const std::vector<double>& values) {
    QStringList parts;
    for (double v : values) parts << QString::number(v);
    return parts.join(' ');
}

bool validPresetIndex(int index) {
    return index >= 0 && index <= 239;
}

}  // namespace

bool RvModelPresetControl::presetRename(int index, const QString& name) {
    if (!isStorableName(name)) {
        qDebug() << "presetRename refused:" << name;
        return false;
    }
    return sendCommand(RvPresetCmd::rename,
                       {{"index", int4(index)}, {"presetName", RvMapDataEle::text(name, 17)}});
}

bool RvModelPresetControl::editPresetStyle(int index, const QString& style) {
    return sendCommand(RvPresetCmd::style,
                       {{"index", int4(index)}, {"style", RvMapDataEle::text(style, 10)}});
}

bool RvModelPresetControl::setKnobModule(int knob, int target) {
    return sendEdit(*this, RvPresetCmd::knobModule,
                    {{"index", int4(knob)}, {"value", int4(target)}});
}

bool RvModelPresetControl::setKnobParam(int knob, int param) {
    return sendEdit(*this, RvPresetCmd::knobParam, {{"index", int4(knob)}, {"value", int4(param)}});
}

bool RvModelPresetControl::setFSSettings(std::int32_t code, int index, int function) {
    return sendEdit(*this, code, {{"index", int4(index)}, {"value", int4(function)}});
}

bool RvModelPresetControl::resetFS() {
    return sendEdit(*this, RvPresetCmd::fsReset, {});
}

bool RvModelPresetControl::changeEffectChain(int oldPos, int newPos, int mod, int alg) {
    qDebug().noquote() << "changeEffectChain: " +
                              joined({double(oldPos), double(newPos), double(mod), double(alg)});
    return sendEdit(
        *this, RvPresetCmd::chainChange,
        {{"old", int1(oldPos)}, {"new", int1(newPos)}, {"mod", int1(mod)}, {"alg", int4(alg)}});
}

bool RvModelPresetControl::changeAlgro(int slotId, int moduleId, int alg) {
    return sendEdit(*this, RvPresetCmd::algorithmChange,
                    {{"index", int1(slotId)}, {"moduleId", int1(moduleId)}, {"value", int4(alg)}});
}

void RvModelPresetControl::pasteEffectChain(int oldPos, int newPos, int mod, int alg,
                                            const std::vector<double>& para, Done done) {
    std::vector<double> logged{double(oldPos), double(newPos), double(mod), double(alg)};
    logged.insert(logged.end(), para.begin(), para.end());
    qDebug().noquote() << "pasteEffectChain: " + joined(logged);
    const int length = static_cast<int>(4 * para.size());
    const bool sent = sendEdit(*this, RvPresetCmd::chainPaste,
                               {{"old", int1(oldPos)},
                                {"new", int1(newPos)},
                                {"mod", int1(mod)},
                                {"alg", int4(alg)},
                                {"para", RvMapDataEle{length, "floatArray", para}}});
    // Nothing sent: the paste fails at once instead of waiting for an echo that never comes.
    awaitAfterSend(sent, RvPresetCmd::chainPaste, std::move(done));
}

bool RvModelPresetControl::algKnobChangeValue(int paramIndex, double value) {
    const int slot = knobTarget().slot;
    return sendEdit(*this, RvPresetCmd::paramValue,
                    {{"index", int4(slot)},
                     {"paraIndex", int4(paramIndex)},
                     {"value", RvMapDataEle::real(value)}});
}

bool RvModelPresetControl::effectSwitch(int position, bool on) {
    const int slot = slotIdAtPosition(position);
    qDebug().noquote() << "effectSwitch: " + QStringLiteral("%1 %2").arg(position).arg(on);
    return sendEdit(*this, RvPresetCmd::slotSwitch,
                    {{"index", int4(slot)}, {"value", int4(on ? 1 : 0)}});
}

bool RvModelPresetControl::setPresetVol(int volume) {
    return sendEdit(*this, RvPresetCmd::volume, {{"value", int4(volume)}});
}

bool RvModelPresetControl::setPresetBPM(int tempo) {
    return sendEdit(*this, RvPresetCmd::tempo, {{"value", int4(tempo)}});
}

bool RvModelPresetControl::setExpTarget(int pedal, int column, int target,
                                        std::optional<int> param) {
    const int parameter = param.value_or(target == -1 ? -1 : 0);
    double min = 0, max = 100;
    // The range of the knob the target slot's model has at that position.
    if (RvModelPreset* preset = currentPreset.get();
        preset && target >= 0 && target < preset->dims().slotCount) {
        const auto& modules = preset->slot.effectSlotModule;
        const auto& algorithms = preset->slot.effectSlotAlgro;
        CatalogueLookup* catalogue = catalogueLookup();
        if (catalogue && static_cast<std::size_t>(target) < modules.size() &&
            static_cast<std::size_t>(target) < algorithms.size()) {
            const auto knobs = catalogue->algorithmKnobs(modules[target], algorithms[target]);
            if (knobs && parameter >= 0 && static_cast<std::size_t>(parameter) < knobs->size()) {
                min = (*knobs)[parameter].min;
                max = (*knobs)[parameter].max;
            }
        }
    }
    return sendEdit(*this, RvPresetCmd::expTarget,
                    {{"index", int4(pedal)},
                     {"ctrlIndex", int4(column)},
                     {"target", int4(target)},
                     {"param", int4(parameter)},
                     {"min", RvMapDataEle::real(min)},
                     {"max", RvMapDataEle::real(max)}});
}

bool RvModelPresetControl::setExpMinValue(int pedal, int column, double value) {
    return sendEdit(*this, RvPresetCmd::expMin,
                    {{"index", int4(pedal)},
                     {"ctrlIndex", int4(column)},
                     {"value", RvMapDataEle::real(value)}});
}

bool RvModelPresetControl::setExpMaxValue(int pedal, int column, double value) {
    return sendEdit(*this, RvPresetCmd::expMax,
                    {{"index", int4(pedal)},
                     {"ctrlIndex", int4(column)},
                     {"value", RvMapDataEle::real(value)}});
}

bool RvModelPresetControl::setCtrlOnOff(int ctrl, int slotId, int value) {
    // "index" carries the CTRL switch and "ctrlIndex" the slot.
    return sendEdit(*this, RvPresetCmd::ctrlSwitch,
                    {{"index", int4(ctrl)}, {"ctrlIndex", int4(slotId)}, {"value", int4(value)}});
}

bool RvModelPresetControl::changeCurretIndex(int index) {
    if (index < 0)
        index = 239;
    else if (index > 239)
        index = 0;
    if (!sendCommand(RvPresetCmd::currentPreset, {{"index", int4(index)}})) return false;
    // The preset shown is on its way out: what was begun for it must not reach the next one,
    // and its edits wait for the record of the preset switched to.
    setPendingPreset(index);
    markAnotherPreset();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Preset storage

bool RvModelPresetControl::savePreset(int position, const QString& name) {
    if (!isStorableName(name)) {
        qDebug() << "savePreset refused:" << name;
        return false;
    }
    // The pedal stores its current preset, which during a preset change is not the one shown.
    if (presetChangePending()) {
        qDebug() << "savePreset held back during a preset change:" << position;
        return false;
    }
    if (RvModelPreset* current = currentPresetAt(position)) current->info.name = name;
    return recordSendMessage(
        RvAddress::savePreset,
        RvParamMap{{"pos", int4(position)}, {"presetName", RvMapDataEle::text(name, 17)}});
}

bool RvModelPresetControl::movePreset(int newIndex, int oldIndex) {
    if (!validPresetIndex(newIndex) || !validPresetIndex(oldIndex)) return false;
    PresetList& list = *presetList;
    if (newIndex < list.size() && oldIndex < list.size()) {
        const std::optional<std::int32_t> currentId =
            currentIndex >= 0 && currentIndex < list.size() ? std::optional(list[currentIndex].id)
                                                            : std::nullopt;
        list.move(oldIndex, newIndex);
        if (oldIndex == currentIndex) currentIndex = newIndex;
        // Keep following the current preset, wherever the move put it.
        for (qsizetype i = 0; currentId && i < list.size(); ++i)
            if (list[i].id == *currentId) {
                currentIndex = static_cast<int>(i);
                break;
            }
    }
    return recordSendMessage(RvAddress::movePreset, RvParamMap{{"oldIndex", int4(oldIndex)},
                                                               {"newIndex", int4(newIndex)}});
}

bool RvModelPresetControl::deletePreset(int index) {
    return recordSendMessage(RvAddress::clearPreset, RvParamMap{{"index", int4(index)}});
}

bool RvModelPresetControl::copyPreset(int targetIndex, int copied) {
    if (!validPresetIndex(targetIndex) || !validPresetIndex(copied)) return false;
    PresetList& list = *presetList;
    if (targetIndex < list.size() && copied < list.size()) {
        RvPresetListModel entry = list[copied];
        entry.id = list[targetIndex].id;  // the slot keeps its identity
        list[targetIndex].setpresetModel(entry);
    }
    // "des" carries the preset copied from, "src" the slot it overwrites.
    return recordSendMessage(RvAddress::copyPreset,
                             RvParamMap{{"des", int4(copied)}, {"src", int4(targetIndex)}});
}

bool RvModelPresetControl::importPreset(const QString& path, int index) {
    if (index < 0 || index >= presetList->size()) return false;
    // The same reader as the file checks: a file that they accept is sent, any other is not
    // (not a text-form preset file, a byte-form file, or one made for other preset dimensions).
    auto contents = RvPresetFile::readPresetFileContents(path);
    if (!contents) return false;
    const RvModelPreset& preset = contents->preset;
    const std::vector<std::uint8_t>& bytes = contents->bytes;

    RvPresetListModel& entry = (*presetList)[index];
    entry.name = preset.info.name;
    entry.style = preset.info.style;
    std::vector<std::int64_t> data(bytes.begin(), bytes.end());
    const int length = static_cast<int>(data.size());
    return recordSendMessage(
        RvAddress::presetTransfer,
        RvParamMap{{"index", int4(index)},
                   {"data", RvMapDataEle{length, "int8Array", std::move(data)}}});
}

bool RvModelPresetControl::requestPresetExportWithIndex(int index) {
    return recordRequestMessage(RvAddress::presetTransfer, RvParamMap{{"index", int4(index)}});
}
