/*
 * Defines the Global Settings rows as a table, plus the option texts of their drop-downs. Each row
 * pairs a reader that turns the global record into a control state with a writer that turns a
 * control state back into the value sent at the row's sub-address. Most writers pass the state
 * through unchanged; the output channels shift by one, and the clock-out switches merge their bit
 * into one shared mask. Every read of a list field goes through entryOf, so a short list reads as
 * 0. globalItems lists options in position order, so a drop-down position is the value it stands
 * for.
 */
#include "pages/settings_menu_page/global_settings_rows.h"

#include "common/style/rv_functions.h"
#include "model/records/global_data_struct.h"

namespace {

using Kind = GlobalSettingRow::Kind;
using List = GlobalItemList;
using G = GlobalDataStruct;

// Writer for rows whose control state is already the value to send; the record is not consulted.
int same(const G&, int control) {
    return control;
}
// Turns a condition into a switch state: 1 for on, 0 for off.
int on(bool value) {
    return value ? 1 : 0;
}
// Output channels: position 0 is "OFF", sent as -1; "Omni" is 0 and channel n is n.
int outputChannelSent(const G&, int position) {
    // Example: position 0 ("OFF") sends -1, position 1 ("Omni") sends 0, and position 5 ("4")
    // sends 4. The matching readers add 1 to the record's entry, so a stored -1 shows at position
    // 0.
    return position - 1;
}
// Clock out is one bit mask for both ports: a switch sets or clears its own bit and keeps the
// others as the record holds them.
int clockOutWith(const G& g, int bit, int control) {
    // Example: the record holds 2 (USB on) and the TRS switch turns on, so the mask is 1 and 2 | 1
    // = 3 is sent. Turning TRS off from 3 sends 3 & ~1 = 2. The other port's bit always comes from
    // the record passed in.
    const int mask = 1 << bit;
    return control ? (g.globalDataMIDI.clkOut | mask) : (g.globalDataMIDI.clkOut & ~mask);
}
int exp2Mode(const G& g) {
    // Entry 1 of the EXP list is the mode the footswitch rows test for visibility. It reads 0 when
    // the list has fewer than two entries, which hides both footswitch rows.
    return entryOf(g.globalDataEXPs.exp2Mode, 1);
}

}  // namespace

int entryOf(const std::vector<int>& list, std::size_t index) {
    // The index is unsigned, so only a too-large index can miss. A miss gives 0 instead of reading
    // past the end.
    return index < list.size() ? list[index] : 0;
}

QStringList globalItems(GlobalItemList list) {
    switch (list) {
        case List::none:
            return {};
        case List::inputMode:
            return {"A.GT", "E.GT", "Line"};
        case List::recMode:
            return {"Dry", "Wet"};
        case List::workingMode:
            return {"Stomp Mode", "Preset Mode"};
        case List::bankSelMode:
            return {"Wait", "Initial"};
        case List::exp2Mode:
            return {"EXP", "Single FS", "Dual FS"};
        case List::midiInSource:
            return {"TRS Only", "USB Only", "Mixed"};
        case List::extFsFunctionNames: {
            QStringList names;
            // The names come in the table's order; the numbers paired with them are not used here.
            for (const auto& [name, number] : kFSMapFunc) names << QString::fromLatin1(name);
            return names;
        }
        case List::inputChannel:
        case List::outputChannel: {
            QStringList channels;
            // Only the output list starts with "OFF", which shifts every later entry by one.
            // "Omni" is position 0 for inputs but 1 for outputs, which is what outputChannelSent
            // undoes. Inputs get 17 entries and outputs 18.
            if (list == List::outputChannel) channels << "OFF";
            channels << "Omni";
            for (int n = 1; n <= 16; ++n) channels << QString::number(n);
            return channels;
        }
        case List::clockSource:
            return {"Internal", "TRS Only", "USB Only", "External", "Mixed"};
    }
    // Reached only for a value outside the enumerators, such as a cast integer; it gives an empty
    // list, like none.
    return {};
}

const std::vector<GlobalSettingSection>& globalSettingSections() {
    // Built once, on the first call, and returned by reference, so pointers to rows stay valid for
    // the whole run. Both clock-out rows use sub-address 0x6400 because each sends the whole mask,
    // not its own bit.
    static const std::vector<GlobalSettingSection> sections{
        {"Input / Output",
         {{{{"Input Mode", Kind::dropDown, List::inputMode, 0x2200,
             [](const G& g) { return g.globalDataIO.inputMode; }, same}}},
          {{{"Input Level", Kind::slider, List::none, 0x2100,
             [](const G& g) { return g.globalDataIO.inputLevel; }, same}}},
          {{{"No CAB Mode(L)", Kind::switchRow, List::none, 0x2300,
             [](const G& g) { return on(entryOf(g.globalDataIO.noCabModel, 0) != 0); }, same},
            {"No CAB Mode(R)", Kind::switchRow, List::none, 0x2301,
             [](const G& g) { return on(entryOf(g.globalDataIO.noCabModel, 1) != 0); }, same}}}}},
        {"USB Audio",
         {{{{"Rec Level", Kind::slider, List::none, 0x3100,
             [](const G& g) { return g.globalDataUSBAudio.recLevel; }, same}}},
          {{{"Rec Mode(L)", Kind::dropDown, List::recMode, 0x3400,
             [](const G& g) { return entryOf(g.globalDataUSBAudio.recMode, 0); }, same},
            {"Rec Mode(R)", Kind::dropDown, List::recMode, 0x3401,
             [](const G& g) { return entryOf(g.globalDataUSBAudio.recMode, 1); }, same}}},
          {{{"AUX to USB", Kind::switchRow, List::none, 0x3300,
             [](const G& g) { return on(g.globalDataUSBAudio.recAuxIn == 1); }, same}}},
          // Shows and sets the USB output level; the record's monitor level is never used.
          {{{"Monitor Level", Kind::slider, List::none, 0x3200,
             [](const G& g) { return g.globalDataUSBAudio.outLevel; }, same}}}}},
        {"Function",
         {{{{"Working Mode", Kind::dropDown, List::workingMode, 0x5200,
             [](const G& g) { return g.globalDataFS.group; }, same}}},
          // The footswitch part's second mode entry, not the USB record mode.
          {{{"Bank Sel Mode", Kind::dropDown, List::bankSelMode, 0x5101,
             [](const G& g) { return entryOf(g.globalDataFS.recMode, 1); }, same}}},
          // A device setting: group 0, item 4.
          {{{"Auto CAB Match", Kind::switchRow, List::none, 0x0500,
             [](const G& g) { return on(g.globalDataDevice.fxLinkCab == 1); }, same}}}}},
        {"EXP 2/Footswitch",
         {{{{"Mode", Kind::dropDown, List::exp2Mode, 0x4101, exp2Mode, same}}},
          // The footswitch rows follow the mode the pedal holds, not the one just chosen.
          {{{"EXT FS 1 Tap", Kind::fsFunction, List::extFsFunctionNames, 0x4200,
             [](const G& g) { return entryOf(g.globalDataEXPs.exp2FsFun, 0); }, same,
             [](const G& g) { return exp2Mode(g) != 0; }},
            // The second external footswitch is entry 2 of the function list.
            {"EXT FS 2 Tap", Kind::fsFunction, List::extFsFunctionNames, 0x4202,
             [](const G& g) { return entryOf(g.globalDataEXPs.exp2FsFun, 2); }, same,
             [](const G& g) { return exp2Mode(g) == 2; }}}}}},
        {"MIDI",
         {{{{"MIDI In Source", Kind::dropDown, List::midiInSource, 0x6200,
             [](const G& g) { return g.globalDataMIDI.inSource; }, same},
            {"Input Ch (TRS)", Kind::dropDown, List::inputChannel, 0x6100,
             [](const G& g) { return entryOf(g.globalDataMIDI.channel, 0); }, same}}},
          {{{"Input Ch (USB)", Kind::dropDown, List::inputChannel, 0x6101,
             [](const G& g) { return entryOf(g.globalDataMIDI.channel, 1); }, same},
            {"Output Ch (TRS)", Kind::dropDown, List::outputChannel, 0x6102,
             [](const G& g) { return entryOf(g.globalDataMIDI.channel, 2) + 1; },
             outputChannelSent}}},
          {{{"Output Ch (USB)", Kind::dropDown, List::outputChannel, 0x6103,
             [](const G& g) { return entryOf(g.globalDataMIDI.channel, 3) + 1; },
             outputChannelSent},
            {"Clock Source", Kind::dropDown, List::clockSource, 0x6300,
             [](const G& g) { return g.globalDataMIDI.clkSource; }, same}}},
          {{{"Clock Out (TRS)", Kind::switchRow, List::none, 0x6400,
             [](const G& g) { return on((g.globalDataMIDI.clkOut & 1) == 1); },
             [](const G& g, int control) { return clockOutWith(g, 0, control); }},
            // Exactly 1 after the shift: a mask with higher bits set shows USB off.
            {"Clock Out (USB)", Kind::switchRow, List::none, 0x6400,
             [](const G& g) { return on((g.globalDataMIDI.clkOut >> 1) == 1); },
             [](const G& g, int control) { return clockOutWith(g, 1, control); }}}}}},
    };
    return sections;
}
