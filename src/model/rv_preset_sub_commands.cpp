// Decoding of the preset sub-command replies (address 0x10000001): the pedal's answers to the
// program's own sub-commands and its reports of changes made on the pedal. Indexes from the
// pedal are checked against the lists they address; an entry outside them is ignored.
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "model/records/catalogue_lookup.h"
#include "model/records/preset_slot_operations.h"
#include "model/records/rv_base_define.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"

#include <QDebug>

namespace {

// Writes one element of a preset list at an index the pedal sent. An index below zero, or at or
// past the end, is logged and leaves the list unchanged, and the return says whether it wrote. The
// index is std::int64_t, so callers can pass a slot × count product without narrowing it first.
template <class T>
bool setAt(std::vector<T>& list, std::int64_t index, T value) {
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) {
        qDebug() << "preset sub-command index outside its list:" << index;
        return false;
    }
    list[static_cast<std::size_t>(index)] = value;
    return true;
}

// params[slot x P + parameter] := value when both lie within the preset.
void setParam(RvModelPreset& preset, int slot, int parameter, double value) {
    // The flat params list holds paramCount entries per slot. With paramCount 10, slot 2 parameter
    // 3 lands at 2 × 10 + 3 = 23. Both coordinates are checked first because the list bound alone
    // would let an out-of-range parameter spill into the next slot's entries.
    const int n = preset.dims().slotCount;
    const int p = preset.dims().paramCount;
    if (slot < 0 || slot >= n || parameter < 0 || parameter >= p) return;
    setAt(preset.scene.params, static_cast<std::int64_t>(slot) * p + parameter, value);
}

// Reads an (index, int4 value) pair at bytes 4-11.
std::optional<std::pair<int, int>> indexAndValue(ReplyReader& r) {
    // Each read advances the reader, so the index is read before the value. If either read fails
    // on a short reply, the whole pair is dropped.
    auto index = r.int4();
    auto value = r.int4();
    if (!index || !value) return std::nullopt;
    return std::make_pair(*index, *value);
}

// Logs a sub-command code that no case decodes, in hex. The caller still fires the notice for it.
void logUnhandled(std::int32_t code) {
    qDebug().noquote() << "预设数据单参数子命令为处理";
    qDebug().noquote() << "未处理的地址2:0x" + QString::number(code, 16);
}

}  // namespace

// Reads the four-byte sub-command code and decodes the rest, case by case, into the current preset
// record or the preset list. It then fires a notice with that code whenever the code itself could
// be read. This includes cases that broke early on a short or out-of-range reply, so waiters armed
// through waitForResult complete even when nothing changed.
void RvModelPresetControl::analysisPersetSingleData(std::span<const std::uint8_t> bytes) {
    ReplyReader r(bytes);
    const auto code = r.int4();
    if (!code) {
        qDebug() << "preset sub-command reply too short:" << bytes.size();
        return;
    }
    // Null until a preset record has been taken. Every case that writes into the record checks it,
    // while the list cases do not need it.
    RvModelPreset* preset = currentPreset.get();
    // Taken right after the code, so it always spans bytes 4 onward however far a case reads
    // later. fsReset and chainPush hand this whole tail to the record readers.
    const ByteSpan rest = r.rest();

    switch (*code) {
        case RvPresetCmd::rename:
        case RvPresetCmd::style: {
            const auto index = r.int4();
            if (!index) break;
            // The text runs to the end of the reply. It is read before the bounds check but stored
            // only once the index is known to address an entry.
            const QString text = RvBaseDefine::getDataString(r.rest());
            if (*index < 0 || *index >= presetList->size()) {
                qDebug() << "preset list entry outside the list:" << *index;
                break;
            }
            const bool isName = *code == RvPresetCmd::rename;
            RvPresetListModel& entry = (*presetList)[*index];
            (isName ? entry.name : entry.style) = text;
            // The current preset's record is the same preset under its own name and style,
            // which Save As and the save before an export store again.
            if (RvModelPreset* current = currentPresetAt(*index))
                (isName ? current->info.name : current->info.style) = text;
            break;
        }
        case RvPresetCmd::knobModule:
        case RvPresetCmd::knobParam: {
            const auto iv = indexAndValue(r);
            if (!iv || !preset) break;
            // Module targets and parameter targets of the quick-access knobs are separate lists
            // addressed by the same knob index.
            auto& list = *code == RvPresetCmd::knobModule
                             ? preset->qKnob.quickAccessKnobTargetObject
                             : preset->qKnob.quickAccessKnobTargetAlgorParam;
            setAt(list, iv->first, iv->second);
            break;
        }
        case RvPresetCmd::fsTap:
        case RvPresetCmd::fsHold:
        case RvPresetCmd::fsComboTap: {
            const auto iv = indexAndValue(r);
            if (!iv) break;
            if (*code == RvPresetCmd::fsTap) qDebug() << iv->second;
            if (!preset) break;
            // Tap, hold and combo-tap each have their own list, and the code picks which one
            // receives the pair.
            auto& list = *code == RvPresetCmd::fsTap    ? preset->fs.stompFSClick
                         : *code == RvPresetCmd::fsHold ? preset->fs.stompFSHold
                                                        : preset->fs.stompFSABClick;
            setAt(list, iv->first, iv->second);
            break;
        }
        case RvPresetCmd::fsReset:
            if (preset) preset->readFSData(rest);
            break;
        case RvPresetCmd::chainPush: {
            QStringList shown;
            // Logs every byte of the pushed chain in decimal before the record reads it.
            for (std::uint8_t b : rest) shown << QString::number(b);
            qDebug().noquote() << "eff:" + shown.join(',');
            if (preset) preset->readEffectData(rest, true);
            break;
        }
        case RvPresetCmd::chainPaste:
            // These two get the whole reply rather than `rest`, because they read at fixed offsets
            // from its start.
            decodePasteEcho(bytes);
            break;
        case RvPresetCmd::settingsPush:
            decodeSettingsPush(bytes);
            break;
        case RvPresetCmd::paramValue: {
            const auto slot = r.int4();
            const auto parameter = r.int4();
            // Slot and parameter are int4 and the value a 32-bit float, read in that order; any
            // short read skips the update.
            const auto value = r.f32();
            if (!slot || !parameter || !value) break;
            if (preset) setParam(*preset, *slot, *parameter, *value);
            // Also for a slot outside the chain, which finds no model and changes nothing.
            searchSync(preset, *slot, *parameter, *value, true);
            break;
        }
        case RvPresetCmd::slotSwitch: {
            const auto iv = indexAndValue(r);
            if (iv && preset) setAt(preset->slot.effectSlotState, iv->first, iv->second);
            break;
        }
        case RvPresetCmd::volume:
        case RvPresetCmd::tempo: {
            const auto value = r.int4();
            if (!value || !preset) break;
            (*code == RvPresetCmd::volume ? preset->scene.presetVol : preset->scene.presetBPM) =
                *value;
            break;
        }
        case RvPresetCmd::slotStates: {
            // Takes every remaining byte as one state per slot and replaces the whole list. Its
            // length therefore follows the reply, not the preset's slot count.
            auto states = r.int1List(r.remaining());
            if (states && preset) preset->slot.effectSlotState = std::move(*states);
            break;
        }
        case RvPresetCmd::paramTriple1:
        case RvPresetCmd::paramTriple2: {
            // Three slot ids, then three parameter indexes, then three floats, each group read as
            // a block. Entry i of each group forms one change, and setParam drops any whose slot
            // or parameter lies outside the preset.
            const auto slotIds = r.int1List(3);
            const auto parameters = r.int1List(3);
            const auto values = r.f32List(3);
            if (!slotIds || !parameters || !values) break;
            for (std::size_t i = 0; i < 3; ++i) {
                qDebug().noquote() << QStringLiteral("slotId:%1 --- algId:%2 --- value:%3")
                                          .arg((*slotIds)[i])
                                          .arg((*parameters)[i])
                                          .arg((*values)[i]);
                if (preset) setParam(*preset, (*slotIds)[i], (*parameters)[i], (*values)[i]);
            }
            break;
        }
        case RvPresetCmd::expTarget:
        case RvPresetCmd::expMin:
        case RvPresetCmd::expMax: {
            const auto pedal = r.int4();
            const auto column = r.int4();
            if (!pedal || !column) break;
            std::optional<int> target, parameter;
            if (*code == RvPresetCmd::expTarget) {
                target = r.int4();
                parameter = r.int4();
            }
            const auto first = r.f32();
            // Only expTarget carries both a min and a max. For expMin and expMax the single float
            // is read once and `second` repeats it.
            const auto second = *code == RvPresetCmd::expTarget ? r.f32() : first;
            // ok() covers the target, parameter and float reads, which only expTarget performs in
            // full.
            if (!r.ok() || !preset) break;
            // Pedal and column are each 0..2; any other value would land on another pedal.
            if (*pedal < 0 || *pedal > 2 || *column < 0 || *column > 2) {
                qDebug() << "expression entry outside the pedals:" << *pedal << *column;
                break;
            }
            // Three columns per pedal, pedal-major: pedal 1 column 2 is entry 2 + 3 × 1 = 5, so
            // entries 0 to 8 cover all nine.
            const int k = *column + 3 * *pedal;
            RvModelPresetExp& exp = preset->exp;
            if (*code == RvPresetCmd::expTarget) {
                setAt(exp.expTargetAlgorObjectList, k, *target);
                setAt(exp.expTargetAlgorEffectNum, k, *parameter);
                setAt(exp.expTargetAlgorMin, k, *first);
                setAt(exp.expTargetAlgorMax, k, *second);
            } else {
                setAt(*code == RvPresetCmd::expMin ? exp.expTargetAlgorMin : exp.expTargetAlgorMax,
                      k, *first);
            }
            break;
        }
        case RvPresetCmd::ctrlSwitch: {
            const auto ctrl = r.int4();
            const auto slot = r.int4();
            const auto value = r.int4();
            if (!ctrl || !slot || !value || !preset) break;
            const int n = preset->dims().slotCount;
            // ctrlTargetSlot is CTRL-major with slotCount entries per CTRL. With 8 slots, CTRL 1
            // slot 3 is entry 3 + 1 × 8 = 11. Checking the slot keeps a large value from landing
            // in the next CTRL's row.
            if (*slot < 0 || *slot >= n || *ctrl < 0 || *ctrl >= preset->dims().ctrlCount) {
                qDebug() << "CTRL entry outside the preset:" << *ctrl << *slot;
                break;
            }
            setAt(preset->ctrl.ctrlTargetSlot, *slot + static_cast<std::int64_t>(*ctrl) * n,
                  *value);
            break;
        }
        case RvPresetCmd::presetList:
            decodePresetList(bytes);
            break;
        case RvPresetCmd::currentPreset: {
            const auto index = r.int4();
            // An index outside 0 to 239 is logged and ignored, but the notice below still fires.
            if (index && *index >= 0 && *index <= 239) {
                // The pedal has switched: until the record arrives, nothing begun for the
                // preset shown may be sent, as it would land on the new one. A change the
                // editor asked for waits for the record of the preset the pedal names.
                if (pendingPreset_) setPendingPreset(*index);
                markAnotherPreset();
                // Asks for that preset's record. The request is debounced, so several switches
                // within one turn send a single read.
                requestPresetWithIndex(*index);
            } else
                qDebug() << "current preset index outside the list";
            break;
        }
        default:
            logUnhandled(*code);
            break;
    }
    GlobalEventBus::instance().fire(RvMessageNoticeEvent{*code});
}

// The reply is a fixed block: 4 bytes of code, then 240 int4 ids, 240 names of 17 bytes and 240
// styles of 10 bytes, each group contiguous. Entry 5's name, for example, starts at 4 + 960 + 85 =
// 1049.
void RvModelPresetControl::decodePresetList(std::span<const std::uint8_t> bytes) {
    static constexpr std::size_t kCount = 240;
    static constexpr std::size_t kIds = 4, kNames = kIds + 4 * kCount,
                                 kStyles = kNames + 17 * kCount;
    // Styles start at 5044, so the reply needs 5044 + 2400 = 7444 bytes. A shorter one leaves the
    // existing list untouched rather than partly refilled.
    if (bytes.size() < kStyles + 10 * kCount) {
        qDebug() << "preset list too short, kept the old one:" << bytes.size();
        return;
    }
    PresetList fresh;
    fresh.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        RvPresetListModel entry;
        // The length check above ensures this read succeeds, which is why it is dereferenced
        // without a test.
        entry.id = *ReplyReader(bytes, kIds + 4 * i).int4();
        entry.name = RvBaseDefine::getDataString(bytes.subspan(kNames + 17 * i, 17));
        // An empty style becomes "-" for display.
        entry.style = RvPresetListModel::listStyle(
            RvBaseDefine::getDataString(bytes.subspan(kStyles + 10 * i, 10)));
        fresh.push_back(std::move(entry));
    }
    *presetList = std::move(fresh);  // the same list object, refilled
}

// Reads the pasted chain position, module and algorithm, then looks up that model's knobs in the
// catalogue. Each knob's value is taken from the float array at the knob's position and stored in
// the slot under the knob's id.
void RvModelPresetControl::decodePasteEcho(std::span<const std::uint8_t> bytes) {
    ReplyReader r(bytes, 5);  // byte 4 is not read
    const auto position = r.int1();
    const auto module = r.int1();
    const auto algorithm = r.int4();
    if (!position || !module || !algorithm) return;
    RvModelPreset* preset = currentPreset.get();
    const int slot = ::slotIdAtPosition(preset, *position);
    CatalogueLookup* catalogue = catalogueLookup();
    // A position with no slot, or no catalogue, ends here with the preset unchanged.
    if (slot < 0 || !catalogue) return;
    const auto knobs = catalogue->algorithmKnobs(*module, *algorithm);
    if (!knobs) return;
    // The floats fill the rest of the reply; a trailing part shorter than four bytes is left
    // unread.
    const auto values = r.f32List(r.remaining() / 4);
    for (const CatalogueKnobInfo& knob : *knobs)
        if (knob.position >= 0 && static_cast<std::size_t>(knob.position) < values->size())
            setParam(*preset, slot, knob.id, (*values)[knob.position]);
}

// Reads a fixed-layout block: six knob bytes at offset 4, ninety expression bytes at 10, then one
// slot byte per CTRL and slot from 100. With 4 CTRLs and 8 slots it needs at least 132 bytes.
void RvModelPresetControl::decodeSettingsPush(std::span<const std::uint8_t> bytes) {
    RvModelPreset* preset = currentPreset.get();
    if (!preset) return;
    const PresetDimensions& dims = preset->dims();
    const std::size_t ctrlCount = static_cast<std::size_t>(dims.ctrlCount * dims.slotCount);
    if (bytes.size() < 100 + ctrlCount) {
        qDebug() << "pushed settings block too short:" << bytes.size();
        return;
    }
    preset->readKnobData(bytes.subspan(4, 6));
    // The block carries no A/B mode byte; the expression reader gets a 0 in its place.
    std::vector<std::uint8_t> exp(1, 0);
    exp.insert(exp.end(), bytes.begin() + 10, bytes.begin() + 100);
    preset->readExpData(exp);
    auto slotIds = ReplyReader(bytes, 100).u8List(ctrlCount);
    // Replaces the whole CTRL target list with the block's ctrlCount × slotCount bytes.
    preset->ctrl.ctrlTargetSlot = std::move(*slotIds);
}
