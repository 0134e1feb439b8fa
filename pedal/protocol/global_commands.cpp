#include "pedal/protocol/addresses.h"
#include "pedal/protocol/pedal_engine.h"

// Single global settings (0x11000001): reads answer [sub-address][value]; writes are stored
// clamped into the setting's range and echoed with the value stored. Two settings have their
// own form: the display mode answers both entries at 0x1300, and 0x8200 carries the drum
// style and genre as two 16-bit halves.
namespace pedal {
namespace {

constexpr std::int32_t kDisplayMode = 0x1300;
constexpr std::int32_t kDisplayMode1 = 0x1301;
constexpr std::int32_t kDrumStyleGenre = 0x8200;
constexpr std::int32_t kDrumTempo = 0x8400;
constexpr std::int32_t kDrumSync = 0x8500;

}  // namespace

void Engine::globalSetting(int type, std::span<const std::uint8_t> payload) {
    ByteCursor in(payload);
    auto sub = in.i32();
    if (!sub) return;
    auto& g = m_.globals;
    auto displayMode = [&] {
        sendSetting(kDisplayMode,
                    ByteWriter().i32(g.value("displayMode0")).i32(g.value("displayMode1")).take());
    };
    auto styleGenre = [&] {
        sendSetting(kDrumStyleGenre, ByteWriter().i16(g.value("drumStyle")).i16(g.value("drumGenre")).take());
    };
    const SettingRow* row = GlobalSettings::row(*sub);

    if (type == addr::kRead) {
        if (*sub == addr::kModifiedSetting)
            sendSetting(*sub, ByteWriter().i32(m_.modified ? 1 : 0).take());
        else if (*sub == addr::kOverloadSetting)
            sendSetting(*sub, ByteWriter().i32(m_.overload).take());
        else if (*sub == kDisplayMode || *sub == kDisplayMode1)
            displayMode();
        else if (*sub == kDrumStyleGenre)
            styleGenre();
        else if (row)
            sendSetting(*sub, ByteWriter().i32(g.value(*row)).take());
        return;
    }

    auto value = in.i32();
    if (!value) return;
    if (*sub == kDrumStyleGenre) {
        g.set("drumStyle", static_cast<std::int16_t>(*value & 0xFFFF));
        g.set("drumGenre", static_cast<std::int16_t>((static_cast<std::uint32_t>(*value) >> 16) & 0xFFFF));
        changed_ = true;
        styleGenre();
        return;
    }
    if (!row) return;  // also the modified flag and the overload report, which only the pedal sets
    const int before = g.value(*row);
    const int stored = row->writable ? g.set(*row, *value) : before;
    if (stored != before) changed_ = true;
    if (*sub == kDisplayMode || *sub == kDisplayMode1)
        displayMode();
    else
        sendSetting(*sub, ByteWriter().i32(stored).take());

    // While sync is on the preset tempo and the drum tempo are one value.
    const bool sync = g.value("drumSync") == 1;
    if (*sub == kDrumTempo && sync && m_.edit.tempo != stored) {
        m_.edit.tempo = stored;
        markEdited();
    }
    if (*sub == kDrumSync && sync && followPresetTempo()) pushDrumTempo();
}

bool Engine::followPresetTempo() {
    auto& g = m_.globals;
    if (g.value("drumSync") != 1 || g.value("drumBPM") == m_.edit.tempo) return false;
    g.set("drumBPM", m_.edit.tempo);
    changed_ = true;
    return true;
}

void Engine::pushDrumTempo() { sendSetting(kDrumTempo, ByteWriter().i32(m_.globals.value("drumBPM")).take()); }

}  // namespace pedal
