#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

#include <cmath>

// Chain edits of the current preset. The editor changes its chain only when the pedal pushes
// it (0x01040000), so every edit, and every refused one, pushes the chain before anything else
// is answered; a module that was added or replaced is named in the push so that the editor
// selects it and shows its defaults. A paste names no module: its values come with the echo
// that follows the push.
namespace pedal {
namespace {

using namespace addr::cmd;

bool validModule(int module) { return module >= 0 && module < kModules; }

}  // namespace

bool Engine::chainCommand(std::int32_t code, ByteCursor& in) {
    auto& p = m_.edit;
    if (code == kChangeModel) {
        auto slot = in.i8();
        auto module = in.i8();
        auto fxid = in.i32();
        if (!in.ok()) return false;
        if (!p.slotInChain(*slot) || !validModule(*module) || *fxid < 0) {
            pushChain(-1);
            return false;
        }
        auto& s = p.slots[*slot];
        s.module = *module;
        s.fxid = *fxid;
        s.params = catalogue_.defaults(*module, *fxid);
        pushChain(-1);
        sendCommand(code, ByteWriter().i8(*slot).i8(*module).i32(*fxid).take());
        markEdited();
        return true;
    }

    auto from = in.i8();
    auto to = in.i8();
    auto module = in.i8();
    auto fxid = in.i32();
    if (!in.ok()) return false;
    std::array<float, kParams> pasted{};
    if (code == kPaste) {
        // The values come in knob order, which is parameter order in the catalogue; missing
        // ones keep the model's defaults.
        pasted = catalogue_.defaults(*module, *fxid);
        for (int i = 0; in.remaining() >= 4; ++i) {
            auto v = in.f32();
            if (!std::isfinite(*v)) return false;
            if (i < kParams) pasted[i] = *v;
        }
        if (in.remaining() != 0) return false;
    }
    const auto defaults = code == kPaste ? pasted : catalogue_.defaults(*module, *fxid);

    std::optional<int> added;
    bool done = false;
    if (*from == -1 && *to >= 0 && validModule(*module) && *fxid >= 0) {  // add or insert
        added = p.insertModule(*to, *module, *fxid, defaults);
        done = added.has_value();
    } else if (*from >= 0 && *from == *to && validModule(*module) && *fxid >= 0) {  // replace
        added = p.replaceModule(*to, *module, *fxid, defaults);
        done = added.has_value();
    } else if (code == kChainEdit && *from >= 0 && *to == -1) {  // remove
        done = p.removeModule(*from);
    } else if (code == kChainEdit && *from >= 0 && *to >= 0 && *module == -1) {  // move
        done = p.moveModule(*from, *to);
    }
    if (!done) {
        pushChain(-1);  // refused (a 13th module, an empty position): the editor resyncs
        return false;
    }
    if (code == kPaste) {
        pushChain(-1);
        // The echo names the position the module really took (an insert past the end appends).
        const int slot = *added;
        int shown = *to;
        for (int i = 0; i < kSlots; ++i)
            if (p.sequence[i] == slot) shown = i;
        ByteWriter w;
        w.i8(*from).i8(shown).i8(*module).i32(*fxid);
        for (float v : p.slots[slot].params) w.f32(v);
        sendCommand(code, w.take());
    } else {
        pushChain(added.value_or(-1));
        sendCommand(code, ByteWriter().i8(*from).i8(*to).i8(*module).i32(*fxid).take());
    }
    markEdited();
    return true;
}

void Engine::pushChain(int addedSlot) {
    ByteWriter w;
    w.bytes(m_.edit.chainPayload());
    for (const auto& s : m_.edit.slots) w.i8(s.state);
    w.i8(addedSlot);
    sendCommand(kChainPush, w.take());
}

}  // namespace pedal
