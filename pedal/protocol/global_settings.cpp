/*
 * Holds every global and drum-machine setting in one value vector that runs parallel to the
 * constant kRows table. Lookups by sub-address or by state-file key return a pointer into that
 * table, and the pointer's position in the table picks the value. Every write is clamped into the
 * row's range. Both wire records are rebuilt from the values on each call, low byte first, and
 * save and load map the same values to JSON keys.
 */
#include "pedal/protocol/global_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pedal {
namespace {

constexpr int kU8 = 255;

// Ranges not known from the settings page take the range of the record field.
constexpr std::array kRows = {
    // device
    SettingRow{0x0100, "version", Record::Global, 0, 2, 0x0103, 0, 0x7FFF, false},
    SettingRow{0x0200, "runMode", Record::Global, 2, 1, 0, 0, kU8},
    SettingRow{0x0300, "masterVol", Record::Global, 3, 1, 80, 0, 100},
    SettingRow{0x0400, "fxMoveMute", Record::Global, 4, 1, 0, 0, 1},
    SettingRow{0x0500, "fxLinkCab", Record::Global, 5, 1, 1, 0, 1},
    SettingRow{0x0600, "usbDevMode", Record::Global, 6, 1, 0, 0, kU8},
    // display
    SettingRow{0x1100, "displayLanguage", Record::Global, 7, 1, 0, 0, kU8},
    SettingRow{0x1200, "displayTheme", Record::Global, 8, 1, 0, 0, kU8},
    SettingRow{0x1300, "displayMode0", Record::Global, 9, 1, 0, -128, 127},
    SettingRow{0x1301, "displayMode1", Record::Global, 10, 1, 0, -128, 127},
    SettingRow{0x1400, "displayLight", Record::Global, 11, 1, 80, 0, 100},
    // Also written at bytes 46-47, which the editor reads last into the same field.
    SettingRow{0x1500, "displayTime", Record::Global, 12, 2, 30, 0, 0x7FFF},
    // input / output
    SettingRow{0x2100, "inputLevel", Record::Global, 14, 1, 0, -20, 20},
    SettingRow{0x2200, "inputMode", Record::Global, 15, 1, 0, 0, 2},
    SettingRow{0x2300, "noCabModel0", Record::Global, 16, 1, 0, 0, 1},
    SettingRow{0x2301, "noCabModel1", Record::Global, 17, 1, 0, 0, 1},
    // USB audio
    SettingRow{0x3100, "recLevel", Record::Global, 18, 1, 0, -20, 20},
    SettingRow{0x3200, "outLevel", Record::Global, 19, 1, 0, -20, 20},
    SettingRow{0x3300, "recAuxIn", Record::Global, 20, 1, 0, 0, 1},
    SettingRow{0x3400, "usbRecMode0", Record::Global, 21, 1, 0, 0, 1},
    SettingRow{0x3401, "usbRecMode1", Record::Global, 22, 1, 1, 0, 1},
    // expression pedal 2 and external footswitches (function numbers go up to 20)
    SettingRow{0x4100, "exp2Mode0", Record::Global, 23, 1, 0, 0, 2},
    SettingRow{0x4101, "exp2Mode1", Record::Global, 24, 1, 0, 0, 2},
    SettingRow{0x4200, "exp2FsFun0", Record::Global, 25, 1, 0, 0, 20},
    SettingRow{0x4201, "exp2FsFun1", Record::Global, 26, 1, 0, 0, 20},
    SettingRow{0x4202, "exp2FsFun2", Record::Global, 27, 1, 0, 0, 20},
    SettingRow{0x4203, "exp2FsFun3", Record::Global, 28, 1, 0, 0, 20},
    SettingRow{0x4204, "exp2FsFun4", Record::Global, 29, 1, 0, 0, 20},
    SettingRow{0x4205, "exp2FsFun5", Record::Global, 30, 1, 0, 0, 20},
    SettingRow{0x4206, "exp2FsFun6", Record::Global, 31, 1, 0, 0, 20},
    SettingRow{0x4207, "exp2FsFun7", Record::Global, 32, 1, 0, 0, 20},
    // footswitches
    SettingRow{0x5100, "fsRecMode0", Record::Global, 33, 1, 0, 0, 1},
    SettingRow{0x5101, "fsRecMode1", Record::Global, 34, 1, 0, 0, 1},
    SettingRow{0x5200, "group", Record::Global, 35, 1, 1, 0, 1},
    // MIDI: input channels 0 (Omni) to 16, output channels also -1 (off)
    SettingRow{0x6100, "channel0", Record::Global, 36, 2, 0, 0, 16},
    SettingRow{0x6101, "channel1", Record::Global, 38, 2, 0, 0, 16},
    SettingRow{0x6102, "channel2", Record::Global, 40, 2, -1, -1, 16},
    SettingRow{0x6103, "channel3", Record::Global, 42, 2, -1, -1, 16},
    SettingRow{0x6200, "inSource", Record::Global, 44, 1, 2, 0, 2},
    SettingRow{0x6300, "clkSource", Record::Global, 45, 1, 0, 0, 4},
    // Clock out is a bit mask (bit 0 TRS, bit 1 USB) that the record does not carry.
    SettingRow{0x6400, "clkOut", Record::None, 0, 0, 0, 0, 3},
    // drum machine
    SettingRow{0x8100, "drumState", Record::Drum, 0, 2, 0, 0, 1},
    SettingRow{-1, "drumGenre", Record::Drum, 2, 2, 0, 0, 127},
    SettingRow{0x8300, "drumStyle", Record::Drum, 4, 2, 0, 0, 127},
    SettingRow{0x8400, "drumBPM", Record::Drum, 6, 2, 120, 40, 300},
    SettingRow{0x8500, "drumSync", Record::Drum, 8, 1, 0, 0, 1},
    SettingRow{0x8600, "drumVol", Record::Drum, 9, 1, 80, 0, 100},
};

// Low byte first. A one-byte field keeps only the low 8 bits, so inputLevel -20 goes out as 0xEC;
// a two-byte field gives channel2 -1 as FF FF and version 0x0103 as 03 01.
void put(Bytes& out, int offset, int width, int v) {
    out[offset] = static_cast<std::uint8_t>(v & 0xFF);
    if (width == 2) out[offset + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// Defaults are pushed in table order, so values_[i] belongs to kRows[i] from construction on.
GlobalSettings::GlobalSettings() {
    for (const auto& r : kRows) values_.push_back(r.def);
}

std::span<const SettingRow> GlobalSettings::rows() { return kRows; }

// Negative sub-addresses give null, so drumGenre, whose sub is -1, is reachable only through
// rowByKey. Otherwise the first row with a matching sub is returned, or null when none matches.
const SettingRow* GlobalSettings::row(std::int32_t sub) {
    if (sub < 0) return nullptr;
    auto it = std::find_if(kRows.begin(), kRows.end(), [sub](const auto& r) { return r.sub == sub; });
    return it == kRows.end() ? nullptr : &*it;
}

const SettingRow* GlobalSettings::rowByKey(std::string_view key) {
    auto it = std::find_if(kRows.begin(), kRows.end(), [key](const auto& r) { return r.key == key; });
    return it == kRows.end() ? nullptr : &*it;
}

// The index is the row's distance from kRows.data(), so `r` must be a row from rows(), row() or
// rowByKey(), not a copy of one.
int GlobalSettings::value(const SettingRow& r) const { return values_[&r - kRows.data()]; }

// Callers pass keys that are in the table; rowByKey gives null for any other key.
int GlobalSettings::value(std::string_view key) const { return value(*rowByKey(key)); }

// Clamped as a 64-bit value before narrowing, so a huge value from the wire or from JSON cannot
// wrap. For example, masterVol 250 is stored as 100 and drumBPM 10 as 40. The writable flag is not
// checked here; the single-setting write path checks it itself.
int GlobalSettings::set(const SettingRow& r, std::int64_t v) {
    const int stored = static_cast<int>(std::clamp<std::int64_t>(v, r.min, r.max));
    values_[&r - kRows.data()] = stored;
    return stored;
}

int GlobalSettings::set(std::string_view key, std::int64_t v) { return set(*rowByKey(key), v); }

// The clkOut row (Record::None) is skipped. Bytes 46-47 belong to no row's offset, so they are
// written after the loop with the same value as bytes 12-13.
Bytes GlobalSettings::globalRecord() const {
    Bytes out(48, 0);
    for (const auto& r : kRows)
        if (r.record == Record::Global) put(out, r.offset, r.width, value(r));
    put(out, 46, 2, value("displayTime"));
    return out;
}

// drumGenre has no sub-address, but it still fills bytes 2-3 of this record.
Bytes GlobalSettings::drumRecord() const {
    Bytes out(10, 0);
    for (const auto& r : kRows)
        if (r.record == Record::Drum) put(out, r.offset, r.width, value(r));
    return out;
}

// Writes every row, including the read-only version and the unrecorded clkOut.
nlohmann::json GlobalSettings::save() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& r : kRows) j[r.key] = value(r);
    return j;
}

// Keys missing from `j` take their defaults, not the current values, because `next` starts from
// the constructor. Unknown keys are ignored, out-of-range integers are clamped, and version is
// loaded like the rest. A non-integer returns false with nothing changed.
bool GlobalSettings::load(const nlohmann::json& j) {
    if (!j.is_object()) return false;
    GlobalSettings next;
    for (const auto& r : kRows) {
        auto it = j.find(r.key);
        if (it == j.end()) continue;
        if (!it->is_number_integer()) return false;
        next.set(r, it->get<std::int64_t>());
    }
    *this = next;
    return true;
}

}  // namespace pedal
