#pragma once

#include "model/catalogue/rv_module_category.h"
#include "model/records/rv_model_preset_parts.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class RvModelManagerCenter;

// What the tabs of the Preset Settings window show for one preset record, worked out from the
// record and the window's catalogue. Every index that comes from the record is checked: the
// record is text from another process.
namespace preset_settings {

// The module drop-down: texts with the slot each one stands for, "None" (-1) first.
struct ModuleEntries {
    QStringList texts;
    QList<int> values;
    // The first entry standing for `value`; entry 0 ("None") when none does.
    int indexOf(int value) const;
};

// Module number and algorithm number of a slot id; -1 and 0 for a slot the record lacks.
int slotModule(const RvModelPresetSlot& slot, int slotId);
int slotAlgorithm(const RvModelPresetSlot& slot, int slotId);
// The first chain position holding the slot id; -1 when none does or the id is negative.
int chainPositionOf(const RvModelPresetSlot& slot, int slotId);

// "None", then one entry per chain module whose category the catalogue knows, in chain order
// (two modules of one category give two entries of one text, told apart by their place). The
// knob tab adds the preset tempo ("BPM", slot count) and volume ("Preset Vol", slot count + 1).
ModuleEntries moduleEntries(const RvModelPresetSlot& slot, int slotCount,
                            const RvModelManagerCenter& catalogue, bool withTempoAndVolume);

// The catalogue model of a target slot; none for -1, the tempo and volume targets, or a
// model the catalogue lacks.
RvAlgorithmModelPtr targetModel(const RvModelPresetSlot& slot, int slotCount, int target,
                                const RvModelManagerCenter& catalogue);
// The knob names of the model, or the single entry "None" (translated).
QStringList paraEntries(const RvAlgorithmModelPtr& model);
// The entry a stored parameter shows: itself when it names an entry, else entry 0.
int paraIndex(int param, const QStringList& entries);

// One column of a quick-access knob.
struct KnobColumn {
    ModuleEntries modules;
    int moduleIndex = 0;
    QString effectName;  // the model's name, or "None" translated
    QStringList paras;
    int paraIndex = 0;
};
KnobColumn knobColumn(const RvModelPresetQKnob& knob, const RvModelPresetSlot& slot, int slotCount,
                      int column, const RvModelManagerCenter& catalogue);

// One target column of an expression pedal (entry column + 3 x pedal).
struct ExpColumn {
    int entry = 0;
    int target = -1;
    ModuleEntries modules;
    int moduleIndex = 0;
    QString effectName;
    QStringList paras;
    int paraIndex = 0;
    bool hasRange = false;  // the target is a module of the chain: the Min and Max rows show
    double min = 0, max = 100;
    double shownMin = 0, shownMax = 100;
    QString conversionCode;
};
ExpColumn expColumn(const RvModelPresetExp& exp, const RvModelPresetSlot& slot, int slotCount,
                    int pedal, int column, const RvModelManagerCenter& catalogue);
// The stored range value shown against the knob's range: the maximum outside it shows the top,
// the minimum outside it shows the bottom.
double shownExpMax(double stored, double min, double max);
double shownExpMin(double stored, double min, double max);

// The footswitch functions the footswitch tab offers, in this order, with their LED colours.
struct FootswitchFunction {
    const char* name;
    QRgb led;
};
extern const std::array<FootswitchFunction, 12> footswitchFunctions;
// The LED colour of a function name; none for a function the tab does not offer ("Preset+",
// "Preset-", "error").
std::optional<QColor> ledColourFor(const QString& name);

// One card of the CTRL tab.
struct CtrlCard {
    QString name;
    int slotId = -1;
    int position = -1;  // chain position
    bool ticked = false;
    bool moduleOn = false;
    QString picture;  // "assets/image/effect_chain/chain_img_<key>_<on|off>.png"
};
// The cards of the chain's modules for CTRL entry `ctrl`. Names come from the catalogue once
// it is parsed, else from the fixed category names.
QList<CtrlCard> ctrlCards(const RvModelPresetCtrl& ctrl, const RvModelPresetSlot& slot,
                          int slotCount, int selectedCtrl, const RvModelManagerCenter& catalogue);
// "FX LOOP" -> "fxloop": lower case without white space.
QString chainPictureKey(const QString& name);
// The category names by module number, for a catalogue not yet read.
extern const std::array<const char*, 15> fallbackModuleNames;

}  // namespace preset_settings
