#include "pedal/protocol/addresses.h"
#include "pedal/protocol/factory_set.h"
#include "pedal/protocol/pedal_engine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

// Test controls: things done on the pedal itself, each answered with the pushes the pedal
// sends for it and a line that says what was done.
//   footswitch <index>             selects preset 0..239 as a footswitch does: 0x010A0001,
//                                  the modified flag, the drum tempo when synced
//   overload <0|1|2>               reports the DSP load (0x11000001 sub-address 0x0700),
//                                  pushed when it changes
//   factory-reset                  0x05000007 with 0, the whole memory back to the factory
//                                  set, 0x05000007 with 100, then the current preset
//                                  (0x010A0001) and the modified flag
//   module-switch <pos> <0|1>      turns the module at a chain position off or on: 0x01050007
//   chain-move <from> <to>         moves a module in the chain: 0x01040000
//   chain-remove <pos>             removes the module at a chain position: 0x01040000
//   chain-replace <pos> <module> <fxid>  puts another module, or another model of the same
//                                  module, at a chain position with its defaults: 0x01040000
//                                  naming the slot, so that the editor shows the defaults
//   knobs <slot> <param> <value>...  up to three knobs turned on the pedal: 0x01050008
//   exp-knobs <slot> <param> <value>...  the same moved by an expression pedal: 0x01050009
//                                  (live control, not an edit of the preset)
//   quick-knob <knob> <target> <param>  assigns a quick-access knob: 0x01040004
//   push <address> <hex bytes>...  sends any message as it is, for tests of the editor's
//                                  decoders
namespace pedal {
namespace {

std::optional<long> integer(const std::string& s, int base = 10) {
    long v = 0;
    const char* b = s.data();
    if (base == 16 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) b += 2;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> real(const std::string& s) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Integers of the arguments, each within [min, max]; none when one is not.
std::optional<std::vector<long>> integers(const std::vector<std::string>& args, std::size_t count, long min,
                                          long max) {
    if (args.size() != count) return std::nullopt;
    std::vector<long> out;
    for (const auto& a : args) {
        auto v = integer(a);
        if (!v || *v < min || *v > max) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

}  // namespace

bool Engine::control(const std::string& name, const std::vector<std::string>& args,
                     std::vector<Reply>& out, std::string& message) {
    out_ = &out;
    changed_ = false;
    auto bad = [&](const char* usage) {
        message = name + ": expected " + usage;
        out_ = nullptr;
        return false;
    };
    auto& p = m_.edit;

    if (name == "footswitch") {
        auto a = integers(args, 1, 0, kPresetCount - 1);
        if (!a) return bad("a preset index 0..239");
        selectPreset(static_cast<int>((*a)[0]));
        message = "preset " + std::to_string(m_.current) + " selected";
    } else if (name == "overload") {
        auto a = integers(args, 1, 0, 2);
        if (!a) return bad("0, 1 or 2");
        if (m_.overload != (*a)[0]) {
            m_.overload = static_cast<int>((*a)[0]);
            sendSetting(addr::kOverloadSetting, ByteWriter().i32(m_.overload).take());
            message = "overload " + std::to_string(m_.overload) + " reported";
        } else {
            message = "overload already " + std::to_string(m_.overload) + ", nothing pushed";
        }
    } else if (name == "factory-reset") {
        if (!args.empty()) return bad("no arguments");
        send(addr::kFactoryResetProgress, ByteWriter().i32(0).take());
        m_ = factoryMemory();
        changed_ = true;
        send(addr::kFactoryResetProgress, ByteWriter().i32(100).take());
        sendCommand(addr::cmd::kCurrent, ByteWriter().i32(m_.current).take());
        setModified(false, true);
        message =
            "memory reset to the factory set, preset " + std::to_string(m_.current) + " current";
    } else if (name == "module-switch") {
        auto a = integers(args, 2, 0, kSlots - 1);
        if (!a || (*a)[1] > 1 || p.slotAt(static_cast<int>((*a)[0])) < 0)
            return bad("a chain position with a module and 0 or 1");
        p.slots[p.slotAt(static_cast<int>((*a)[0]))].state = static_cast<int>((*a)[1]);
        ByteWriter w;
        for (const auto& s : p.slots) w.i8(s.state);
        sendCommand(addr::cmd::kSlotStates, w.take());
        markEdited();
        message = "module at chain position " + std::to_string((*a)[0]) + " switched " +
                  ((*a)[1] ? "on" : "off");
    } else if (name == "chain-move") {
        auto a = integers(args, 2, 0, kSlots - 1);
        if (!a || !p.moveModule(static_cast<int>((*a)[0]), static_cast<int>((*a)[1])))
            return bad("two chain positions, the first with a module");
        pushChain(-1);
        markEdited();
        message = "module moved from chain position " + std::to_string((*a)[0]) + " to " +
                  std::to_string((*a)[1]);
    } else if (name == "chain-remove") {
        auto a = integers(args, 1, 0, kSlots - 1);
        if (!a || !p.removeModule(static_cast<int>((*a)[0])))
            return bad("a chain position with a module");
        pushChain(-1);
        markEdited();
        message = "module at chain position " + std::to_string((*a)[0]) + " removed";
    } else if (name == "chain-replace") {
        auto a = integers(args, 3, 0, 1L << 30);
        if (!a || (*a)[0] >= kSlots || (*a)[1] >= kModules)
            return bad("a chain position with a module, a module 0..14 and a model number");
        const int position = static_cast<int>((*a)[0]);
        const int module = static_cast<int>((*a)[1]);
        const auto fxid = static_cast<std::int32_t>((*a)[2]);
        const auto slot =
            p.replaceModule(position, module, fxid, catalogue_.defaults(module, fxid));
        if (!slot) return bad("a chain position with a module, a module 0..14 and a model number");
        pushChain(*slot);
        markEdited();
        message = "module at chain position " + std::to_string(position) + " replaced by module " +
                  std::to_string(module) + ", model " + std::to_string(fxid);
    } else if (name == "knobs" || name == "exp-knobs") {
        if (args.empty() || args.size() > 9 || args.size() % 3 != 0) return bad("one to three slot param value triples");
        std::array<int, 3> slot{-1, -1, -1}, param{-1, -1, -1};
        std::array<float, 3> value{};
        for (std::size_t t = 0; t < args.size() / 3; ++t) {
            auto s = integer(args[3 * t]);
            auto n = integer(args[3 * t + 1]);
            auto v = real(args[3 * t + 2]);
            if (!s || !n || !v || !p.slotInChain(static_cast<int>(*s)) || *n < 0 || *n >= kParams)
                return bad("slots in the chain, parameters 0..14 and real values");
            slot[t] = static_cast<int>(*s);
            param[t] = static_cast<int>(*n);
            value[t] = *v;
        }
        for (int t = 0; t < 3; ++t)
            if (slot[t] >= 0) p.slots[slot[t]].params[param[t]] = value[t];
        ByteWriter w;
        for (int s : slot) w.i8(s);
        for (int n : param) w.i8(n);
        for (float v : value) w.f32(v);
        sendCommand(name == "knobs" ? addr::cmd::kParamTriple : addr::cmd::kParamTripleExp, w.take());
        if (name == "knobs")
            markEdited();
        else
            changed_ = true;
        message = std::to_string(args.size() / 3) +
                  (name == "knobs" ? " knob(s) turned" : " knob(s) moved by the expression pedal");
    } else if (name == "quick-knob") {
        auto a = integers(args, 3, -1, kSlots + 1);
        if (!a || (*a)[0] < 0 || (*a)[0] > 2 || (*a)[2] >= kParams)
            return bad("a knob 0..2, a target -1..13 and a parameter -1..14");
        p.quickTarget[(*a)[0]] = static_cast<int>((*a)[1]);
        p.quickParam[(*a)[0]] = static_cast<int>((*a)[2]);
        pushSettingsBlock();
        markEdited();
        message = "quick knob " + std::to_string((*a)[0]) + " assigned to target " +
                  std::to_string((*a)[1]) + ", parameter " + std::to_string((*a)[2]);
    } else if (name == "push") {
        auto address = args.empty() ? std::nullopt : integer(args[0], 16);
        if (!address || *address < 0 || *address > 0xFFFFFFFFL) return bad("a hexadecimal address and hex bytes");
        Bytes payload;
        for (std::size_t i = 1; i < args.size(); ++i) {
            auto b = integer(args[i], 16);
            if (!b || *b < 0 || *b > 255) return bad("a hexadecimal address and hex bytes");
            payload.push_back(static_cast<std::uint8_t>(*b));
        }
        message = "pushed " + args[0] + " with " + std::to_string(payload.size()) + " byte(s)";
        send(static_cast<std::uint32_t>(*address), std::move(payload));
    } else {
        message = "unknown control: " + name;
        out_ = nullptr;
        return false;
    }
    out_ = nullptr;
    return true;
}

}  // namespace pedal
