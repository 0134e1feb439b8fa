/*
 * Works out what the Preset Settings tabs show from one preset record and the catalogue, as free
 * functions with no state beyond two constant tables. Every read of a record array goes through
 * `at`, which yields nothing for a negative or too-large index, so a short or damaged record falls
 * back to -1, 0 or "None" instead of reading out of range. `moduleEntries` walks the chain order
 * to build a drop-down list. `knobColumn` and `expColumn` pair that list with `targetModel` and
 * `paraEntries` to fill one column. `ctrlCards` walks the chain the same way for the CTRL tab,
 * using the fixed names until the catalogue is parsed.
 */
#include "pages/main_window/preset_settings/preset_settings_entries.h"

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_knob_model.h"
#include "model/catalogue/rv_model_manager_center.h"

#include <QDebug>

namespace preset_settings {

namespace {

// Both a negative index and one at or past the end give nullopt; otherwise the element is returned
// by value.
template <class T>
std::optional<T> at(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

// Translated on each call, so a language change shows in the next list that is built.
QString noneText() {
    return rvTr(QStringLiteral("None"));
}

}  // namespace

const std::array<const char*, 15> fallbackModuleNames = {
    "DYN", "FREQ", "WAH", "DRV",     "AMP",    "CAB",    "IR", "EQ",
    "MOD", "DLY",  "RVB", "FX LOOP", "FX SND", "FX RTN", "VOL"};

const std::array<FootswitchFunction, 12> footswitchFunctions = {{
    {"None", 0xFF2B2C2E},
    {"CTRL 1", 0xFF1E65C5},
    {"CTRL 2", 0xFF1E65C5},
    {"CTRL 3", 0xFF1E65C5},
    {"CTRL 4", 0xFF1E65C5},
    {"TapTempo", 0xFFFFC44C},
    {"LOOPER", 0xFF79FF4C},
    {"DRUM ON/OFF", 0xFFFF3E4D},
    {"Drum Preset-", 0xFFFF3E4D},
    {"Drum Preset+", 0xFFFF3E4D},
    {"TUNER", 0xFF79FF4C},
    {"Exp 1 A/B", 0xFF79FF4C},
}};

// Takes the first match, so of two entries for one value the earlier wins; for values {-1, 3, 5},
// indexOf(5) is 2 and indexOf(7) falls back to 0.
int ModuleEntries::indexOf(int value) const {
    const qsizetype i = values.indexOf(value);
    return i < 0 ? 0 : static_cast<int>(i);
}

// A slot id past the end of the module list reads as -1, which `moduleEntries` and `targetModel`
// treat as no module.
int slotModule(const RvModelPresetSlot& slot, int slotId) {
    return slotId < 0 ? -1 : at(slot.effectSlotModule, slotId).value_or(-1);
}

int slotAlgorithm(const RvModelPresetSlot& slot, int slotId) {
    return slotId < 0 ? 0 : at(slot.effectSlotAlgro, slotId).value_or(0);
}

// A linear scan of the chain order; a slot id that appears twice reports its first position.
int chainPositionOf(const RvModelPresetSlot& slot, int slotId) {
    if (slotId < 0) return -1;
    for (std::size_t i = 0; i < slot.effectSlotSequence.size(); ++i)
        if (slot.effectSlotSequence[i] == slotId) return static_cast<int>(i);
    return -1;
}

// Takes `slotCount` as a parameter, so the list can be built before knowing the record's array
// sizes.
ModuleEntries moduleEntries(const RvModelPresetSlot& slot, int slotCount,
                            const RvModelManagerCenter& catalogue, bool withTempoAndVolume) {
    ModuleEntries entries;
    entries.texts << noneText();
    entries.values << -1;
    // Loops over chain positions up to `slotCount`, not up to the sequence length. With slotCount
    // 3 and sequence {2, -1, 0}, where slot 2's category is "DRV" and slot 0's is unknown, the
    // result is texts {None, DRV} and values {-1, 2}.
    for (int i = 0; i < slotCount; ++i) {
        const int s = at(slot.effectSlotSequence, i).value_or(-1);
        if (s < 0 || s >= slotCount) continue;
        if (RvModuleCategoryPtr category = catalogue.categoryWithIndex(slotModule(slot, s))) {
            entries.texts << category->name;
            entries.values << s;
        }
    }
    // Tempo and volume take the values slotCount and slotCount + 1. No chain entry can reach them,
    // because slot ids at or above slotCount are skipped.
    if (withTempoAndVolume) {
        entries.texts << rvTr(QStringLiteral("BPM")) << rvTr(QStringLiteral("Preset Vol"));
        entries.values << slotCount << slotCount + 1;
    }
    return entries;
}

RvAlgorithmModelPtr targetModel(const RvModelPresetSlot& slot, int slotCount, int target,
                                const RvModelManagerCenter& catalogue) {
    // The same bound excludes the tempo and volume targets, which have no model.
    if (target < 0 || target >= slotCount) return nullptr;
    const int module = slotModule(slot, target);
    if (module < 0) return nullptr;
    return catalogue.getAlgorithm(module, slotAlgorithm(slot, target));
}

QStringList paraEntries(const RvAlgorithmModelPtr& model) {
    QStringList names;
    if (model)
        for (const RvKnobModelPtr& knob : model->knobs) names << knob->name;
    // A parameter list is never empty, so its drop-down always has an entry 0 to select.
    if (names.isEmpty()) names << noneText();
    return names;
}

// For example, a stored parameter of 5 against 3 names shows entry 0.
int paraIndex(int param, const QStringList& entries) {
    return param >= 0 && param < entries.size() ? param : 0;
}

KnobColumn knobColumn(const RvModelPresetQKnob& knob, const RvModelPresetSlot& slot, int slotCount,
                      int column, const RvModelManagerCenter& catalogue) {
    KnobColumn c;
    // A column the knob arrays lack reads target -1 and parameter -1, so the column shows "None"
    // and parameter entry 0.
    const int target = at(knob.quickAccessKnobTargetObject, column).value_or(-1);
    const int param = at(knob.quickAccessKnobTargetAlgorParam, column).value_or(-1);
    c.modules = moduleEntries(slot, slotCount, catalogue, true);
    c.moduleIndex = c.modules.indexOf(target);
    const RvAlgorithmModelPtr model = targetModel(slot, slotCount, target, catalogue);
    c.effectName = model ? model->name : noneText();
    c.paras = paraEntries(model);
    c.paraIndex = paraIndex(param, c.paras);
    return c;
}

double shownExpMax(double stored, double min, double max) {
    return stored > max || stored < min ? max : stored;
}

double shownExpMin(double stored, double min, double max) {
    return stored > max || stored < min ? min : stored;
}

ExpColumn expColumn(const RvModelPresetExp& exp, const RvModelPresetSlot& slot, int slotCount,
                    int pedal, int column, const RvModelManagerCenter& catalogue) {
    ExpColumn c;
    // Each pedal owns three consecutive entries of the exp arrays; pedal 1, column 2 reads entry
    // 5.
    c.entry = column + 3 * pedal;
    c.target = at(exp.expTargetAlgorObjectList, c.entry).value_or(-1);
    const int param = at(exp.expTargetAlgorEffectNum, c.entry).value_or(-1);
    // A stored range the record lacks reads as 0.0 for both ends.
    const double storedMin = at(exp.expTargetAlgorMin, c.entry).value_or(0.0);
    const double storedMax = at(exp.expTargetAlgorMax, c.entry).value_or(0.0);

    c.modules = moduleEntries(slot, slotCount, catalogue, false);
    // The entry that stands for the target, looked up by its slot, so that a hole in the chain
    // or a module the catalogue lacks cannot shift the entry shown.
    c.moduleIndex = c.modules.indexOf(c.target);
    const RvAlgorithmModelPtr model = targetModel(slot, slotCount, c.target, catalogue);
    c.effectName = model ? model->name : noneText();
    c.paras = paraEntries(model);
    // A target slot without a module shows parameter entry 0, whatever parameter is stored.
    c.paraIndex = slotModule(slot, c.target) < 0 ? 0 : paraIndex(param, c.paras);

    // Without a model, or with a negative parameter, no knob is found, so min and max keep the
    // struct's defaults of 0 and 100.
    const RvKnobModelPtr knob = model && param >= 0 ? model->knobAt(param) : nullptr;
    if (knob && c.target != -1) {
        c.min = knob->min;
        c.max = knob->max;
        c.conversionCode = knob->codeing;
    }
    // The Min and Max rows show only for a slot id in range that the chain actually holds.
    c.hasRange = c.target >= 0 && c.target < slotCount && chainPositionOf(slot, c.target) != -1;
    // With a knob range of 0 to 10, a stored minimum of 12 shows as 0, and a stored maximum of -1
    // shows as 10.
    c.shownMin = shownExpMin(storedMin, c.min, c.max);
    c.shownMax = shownExpMax(storedMax, c.min, c.max);
    return c;
}

// An exact, case-sensitive match against the table, which is searched in order.
std::optional<QColor> ledColourFor(const QString& name) {
    for (const FootswitchFunction& f : footswitchFunctions)
        if (name == QLatin1String(f.name)) return QColor::fromRgba(f.led);
    return std::nullopt;
}

// Each white-space character is dropped, and every other character is lower-cased one by one.
QString chainPictureKey(const QString& name) {
    QString key;
    for (const QChar c : name)
        if (!c.isSpace()) key += c.toLower();
    return key;
}

QList<CtrlCard> ctrlCards(const RvModelPresetCtrl& ctrl, const RvModelPresetSlot& slot,
                          int slotCount, int selectedCtrl, const RvModelManagerCenter& catalogue) {
    QList<CtrlCard> cards;
    // Read once per call, so all cards of one call take their names from the same source; the
    // debug line is written on every call made before parsing.
    const bool loaded = catalogue.isParsed();
    if (!loaded) qDebug().noquote() << QStringLiteral("算法文件未加载完成");
    for (int i = 0; i < slotCount; ++i) {
        const int s = at(slot.effectSlotSequence, i).value_or(-1);
        if (s < 0 || s >= slotCount) continue;
        const int m = slotModule(slot, s);
        QString name;
        // Before parsing, the module number indexes the fixed name table; a number outside that
        // table gives no name.
        if (loaded) {
            if (RvModuleCategoryPtr category = catalogue.categoryWithIndex(m))
                name = category->name;
        } else if (m >= 0 && m < static_cast<int>(fallbackModuleNames.size())) {
            name = QLatin1String(fallbackModuleNames[static_cast<std::size_t>(m)]);
        }
        // A module without a name gets no card, so `position` can skip numbers while keeping the
        // real chain position.
        if (name.isEmpty()) continue;
        // The tick comes from `ctrlTargetSlot`, laid out as one block of `slotCount` values per
        // CTRL entry; with slotCount 15, CTRL entry 2 and slot 4, it reads index 34.
        CtrlCard card;
        card.name = name;
        card.slotId = s;
        card.position = i;
        // An entry the record lacks shows unticked.
        card.ticked = at(ctrl.ctrlTargetSlot, s + selectedCtrl * slotCount).value_or(0) == 1;
        // The module's own state, by its chain position (not by the card's number, which a
        // skipped module would shift).
        card.moduleOn = at(slot.effectSlotState, s).value_or(0) == 1;
        // For example, "FX LOOP" with its module on gives "…/chain_img_fxloop_on.png".
        card.picture = QStringLiteral("assets/image/effect_chain/chain_img_%1_%2.png")
                           .arg(chainPictureKey(name), card.moduleOn ? "on" : "off");
        cards << card;
    }
    return cards;
}

}  // namespace preset_settings
