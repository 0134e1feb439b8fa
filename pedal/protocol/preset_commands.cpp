/*
 * Decodes a preset sub-command from its leading code and either answers a read or edits the edited
 * copy `m_.edit` or a stored preset. Writes read all their fields through the cursor and check or
 * clamp them before changing anything, so a short or out-of-range request changes nothing and gets
 * no echo. `assign` reports whether a field really changed, and only that decides whether
 * `markEdited` runs after the echo. Chain edits are passed on to `chainCommand`, and a new current
 * index to `selectPreset`.
 */
#include "pedal/protocol/addresses.h"
#include "pedal/protocol/factory_set.h"
#include "pedal/protocol/pedal_engine.h"

#include <algorithm>
#include <cmath>

// Preset sub-commands (0x10000001). Reads answer the preset list and the current index;
// writes change the current preset (or, for names and styles, a stored slot) and are echoed
// in their request layout, followed by the modified flag when it changes.
namespace pedal {
namespace {

using namespace addr::cmd;

// An absent value, from a read past the end of the payload, counts as out of range, so one check
// covers both a short request and a bad value.
bool inRange(std::optional<std::int32_t> v, int min, int max) { return v && *v >= min && *v <= max; }

template <class T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

// k = column + 3 x pedal, with both in 0..2.
std::optional<int> expEntry(ByteCursor& in) {
    auto pedalNo = in.i32();
    auto column = in.i32();
    if (!inRange(pedalNo, 0, 2) || !inRange(column, 0, 2)) return std::nullopt;
    return *column + 3 * *pedalNo;
}

}  // namespace

void Engine::presetCommand(int type, std::span<const std::uint8_t> payload) {
    ByteCursor in(payload);
    auto code = in.i32();
    // A payload shorter than four bytes carries no code and is ignored without a reply.
    if (!code) return;
    auto& p = m_.edit;

    if (type == addr::kRead) {
        if (*code == kList) {
            ByteWriter w;
            w.i32(kList);
            // All ids come first, then all names, then all styles, with each text in a zero-ended
            // field one byte wider than its character limit.
            for (const auto& s : m_.presets) w.i32(s.id);
            for (const auto& s : m_.presets) w.text(s.name, kNameChars + 1);
            for (const auto& s : m_.presets) w.text(s.style, kStyleChars + 1);
            send(addr::kPresetCommand, w.take());
        } else if (*code == kCurrent) {
            sendCommand(kCurrent, ByteWriter().i32(m_.current).take());
        }
        return;
    }

    // Echo of the fields as read, after the change was applied.
    auto echo = [&](const Bytes& fields, bool edited) {
        // The echo always goes out before `markEdited`, so any modified-flag push follows it.
        sendCommand(*code, fields);
        if (edited) markEdited();
    };

    switch (*code) {
    case kRename:
    case kStyle: {
        const bool isName = *code == kRename;
        const std::size_t width = isName ? kNameChars + 1 : kStyleChars + 1;
        auto index = in.i32();
        auto field = in.bytes(width);
        if (!inRange(index, 0, kPresetCount - 1) || !field) return;
        // `fieldText` refuses non-printable bytes and any text that fills the whole field and
        // leaves no room for its end zero.
        auto text = fieldText(*field, width - 1);
        if (!text) return;
        auto& stored = m_.presets[*index];
        (isName ? stored.name : stored.style) = *text;
        // The edited copy is kept in step when the stored preset is the current one, so that a
        // later save keeps the new text.
        if (*index == m_.current) (isName ? p.name : p.style) = *text;
        // A name or style counts as a memory change for the state file, not as an edit of the
        // current preset, so no modified flag is set.
        changed_ = true;
        echo(ByteWriter().i32(*index).text(*text, width).take(), false);
        return;
    }
    case kQuickTarget:
    case kQuickParam: {
        auto knob = in.i32();
        auto value = in.i32();
        const bool target = *code == kQuickTarget;
        // Both fields accept -1; a target may go up to kSlots + 1, and a parameter up to kParams -
        // 1.
        if (!inRange(knob, 0, 2) || !inRange(value, -1, target ? kSlots + 1 : kParams - 1)) return;
        const bool edited = assign((target ? p.quickTarget : p.quickParam)[*knob], int(*value));
        echo(ByteWriter().i32(*knob).i32(*value).take(), edited);
        return;
    }
    case kFsTap:
    case kFsHold:
    case kFsCombo: {
        auto index = in.i32();
        auto function = in.i32();
        // Combos are indexed by footswitch pair, while tap and hold are indexed by single
        // footswitch.
        const int count = *code == kFsCombo ? kFootswitchPairs : kFootswitches;
        if (!inRange(index, 0, count - 1) || !inRange(function, 0, 127)) return;
        int& field = *code == kFsTap ? p.fsTap[*index] : *code == kFsHold ? p.fsHold[*index] : p.fsCombo[*index];
        echo(ByteWriter().i32(*index).i32(*function).take(), assign(field, int(*function)));
        return;
    }
    case kFsReset: {
        // A default-built preset supplies the factory footswitch functions, and the echo is the
        // whole footswitch block rather than the request fields.
        const PedalPreset factory;
        bool edited = assign(p.fsTap, factory.fsTap);
        edited |= assign(p.fsHold, factory.fsHold);
        edited |= assign(p.fsCombo, factory.fsCombo);
        echo(p.fsPayload(), edited);
        return;
    }
    case kChainEdit:
    case kChangeModel:
    case kPaste:
        chainCommand(*code, in);
        return;
    case kParam: {
        auto slot = in.i32();
        auto param = in.i32();
        auto value = in.f32();
        // Non-finite floats such as NaN and infinities are refused, so they never reach the stored
        // parameters or the echo.
        if (!slot || !p.slotInChain(*slot) || !inRange(param, 0, kParams - 1) || !value || !std::isfinite(*value))
            return;
        const bool edited = assign(p.slots[*slot].params[*param], *value);
        // This runs even when the value did not change, so the partner parameter is rewritten from
        // the current switch value every time.
        applySync(*slot, *param);
        echo(ByteWriter().i32(*slot).i32(*param).f32(*value).take(), edited);
        return;
    }
    case kSlotSwitch: {
        auto slot = in.i32();
        auto value = in.i32();
        if (!slot || !p.slotInChain(*slot) || !inRange(value, 0, 1)) return;
        echo(ByteWriter().i32(*slot).i32(*value).take(), assign(p.slots[*slot].state, int(*value)));
        return;
    }
    case kVolume:
    case kTempo: {
        auto value = in.i32();
        if (!value) return;
        const bool tempo = *code == kTempo;
        // Out-of-range values are clamped rather than refused, and the echo carries the clamped
        // value: a tempo of 500 is stored and echoed as 300, and a volume of -5 as 0.
        const int stored = tempo ? std::clamp(*value, 40, 300) : std::clamp(*value, 0, 100);
        echo(ByteWriter().i32(stored).take(), assign(tempo ? p.tempo : p.volume, stored));
        // The drum tempo is pushed after the echo and only when following the preset tempo, even
        // if the tempo did not change.
        if (tempo && followPresetTempo()) pushDrumTempo();
        return;
    }
    case kExpTarget: {
        auto k = expEntry(in);
        auto target = in.i32();
        auto param = in.i32();
        auto min = in.f32();
        auto max = in.f32();
        if (!k || !inRange(target, -1, kSlots - 1) || !inRange(param, -1, kParams - 1) || !min || !max ||
            !std::isfinite(*min) || !std::isfinite(*max))
            return;
        bool edited = assign(p.expTarget[*k], int(*target));
        edited |= assign(p.expParam[*k], int(*param));
        edited |= assign(p.expMin[*k], *min);
        edited |= assign(p.expMax[*k], *max);
        echo(ByteWriter().i32(*k / 3).i32(*k % 3).i32(*target).i32(*param).f32(*min).f32(*max).take(), edited);
        return;
    }
    case kExpMin:
    case kExpMax: {
        auto k = expEntry(in);
        auto value = in.f32();
        if (!k || !value || !std::isfinite(*value)) return;
        // Unlike kExpTarget, this sets only one bound and leaves the target and parameter alone.
        float& field = *code == kExpMin ? p.expMin[*k] : p.expMax[*k];
        echo(ByteWriter().i32(*k / 3).i32(*k % 3).f32(*value).take(), assign(field, *value));
        return;
    }
    case kCtrl: {
        auto ctrl = in.i32();
        auto slot = in.i32();
        auto value = in.i32();
        if (!inRange(ctrl, 0, kCtrls - 1) || !inRange(slot, 0, kSlots - 1) || !inRange(value, 0, 1)) return;
        // CTRL switches are stored as one flat table of kCtrls rows, each kSlots wide: CTRL 1 on
        // slot 3 is entry 3 + kSlots.
        const bool edited = assign(p.ctrlTarget[*slot + *ctrl * kSlots], int(*value));
        echo(ByteWriter().i32(*ctrl).i32(*slot).i32(*value).take(), edited);
        return;
    }
    case kCurrent: {
        auto index = in.i32();
        // An index out of range is ignored without a reply, and no echo is sent from here.
        if (inRange(index, 0, kPresetCount - 1)) selectPreset(*index);
        return;
    }
    default:
        return;  // not a sub-command of this pedal
    }
}

// For each sync pair of the slot's model whose switch is the changed parameter, sets the partner
// to 4.0 when the switch is exactly 1.0, and otherwise back to the model default. A model missing
// from the catalogue leaves the parameters as they are.
void Engine::applySync(int slot, int param) {
    auto& s = m_.edit.slots[slot];
    const auto* model = catalogue_.find(s.module, s.fxid);
    if (!model) return;
    for (auto [sw, partner] : model->syncPairs)
        if (sw == param) s.params[partner] = s.params[sw] == 1.0f ? 4.0f : model->defaults[partner];
}

// Builds one block from the quick-knob payload, the expression payload without its first byte, and
// the CTRL table written as one byte per entry.
void Engine::pushSettingsBlock() {
    const Bytes exp = m_.edit.expPayload();
    ByteWriter w;
    w.bytes(m_.edit.quickPayload()).bytes(std::span(exp).subspan(1));
    for (int v : m_.edit.ctrlTarget) w.i8(v);
    sendCommand(kSettingsBlock, w.take());
}

}  // namespace pedal
