/*
 * Names the pedal protocol's message addresses, the preset sub-commands carried in a preset
 * command message, and the few single global settings that the device model reads itself. All are
 * inline constexpr constants, so every includer sees the same values without a separate
 * definition. Addresses are unsigned 32-bit; sub-commands and settings are signed 32-bit.
 */
#pragma once

#include <cstdint>

// Message addresses of the pedal protocol.
namespace RvAddress {
// Addresses of a family share their top byte and count up in the low bytes. The numbering has
// gaps, as between 0x05000001 and 0x05000003.
inline constexpr std::uint32_t savePreset = 0x05000001;
inline constexpr std::uint32_t movePreset = 0x05000003;
inline constexpr std::uint32_t clearPreset = 0x05000005;
inline constexpr std::uint32_t copyPreset = 0x05000006;
inline constexpr std::uint32_t factoryReset = 0x05000007;  // pushed by the pedal
inline constexpr std::uint32_t firmwareMode = 0x0500000E;
inline constexpr std::uint32_t presetData = 0x10000000;
inline constexpr std::uint32_t presetCommand = 0x10000001;   // preset sub-commands
inline constexpr std::uint32_t presetTransfer = 0x10000002;  // import write, export read
inline constexpr std::uint32_t globalRecord = 0x11000000;
inline constexpr std::uint32_t globalSingle = 0x11000001;  // single global settings
inline constexpr std::uint32_t probe = 0x12000000;
inline constexpr std::uint32_t drumData = 0x13000000;
inline constexpr std::uint32_t userIrList = 0x14000000;
inline constexpr std::uint32_t userIrData = 0x14000001;
inline constexpr std::uint32_t userIrRename = 0x14000002;
inline constexpr std::uint32_t userIrAck = 0x14000003;
inline constexpr std::uint32_t globalEQ = 0x16000000;
inline constexpr std::uint32_t globalEQSwitch = 0x16000001;
inline constexpr std::uint32_t globalEQValue = 0x16000002;
inline constexpr std::uint32_t batchAck = 0x17000000;
}  // namespace RvAddress

// Preset sub-commands (first four bytes of a 0x10000001 message): 0x01GG00II, GG the part of
// the preset, II the item.
namespace RvPresetCmd {
// Example of the layout: knobParam, 0x01020002, has GG 0x02 and II 0x02. style, 0x01010004, shares
// GG 0x01 with rename but is item 0x04.
inline constexpr std::int32_t rename = 0x01010001;
inline constexpr std::int32_t style = 0x01010004;
inline constexpr std::int32_t knobModule = 0x01020001;
inline constexpr std::int32_t knobParam = 0x01020002;
inline constexpr std::int32_t fsTap = 0x01030001;
inline constexpr std::int32_t fsHold = 0x01030002;
inline constexpr std::int32_t fsComboTap = 0x01030003;
inline constexpr std::int32_t fsReset = 0x01030004;
// Items count from zero in this part, so chainPush has II 0x00.
inline constexpr std::int32_t chainPush = 0x01040000;
inline constexpr std::int32_t chainChange = 0x01040001;
inline constexpr std::int32_t algorithmChange = 0x01040002;
inline constexpr std::int32_t chainPaste = 0x01040003;
inline constexpr std::int32_t settingsPush = 0x01040004;
inline constexpr std::int32_t paramValue = 0x01050001;
inline constexpr std::int32_t slotSwitch = 0x01050002;
inline constexpr std::int32_t volume = 0x01050003;
inline constexpr std::int32_t tempo = 0x01050004;
inline constexpr std::int32_t slotStates = 0x01050007;
inline constexpr std::int32_t paramTriple1 = 0x01050008;
inline constexpr std::int32_t paramTriple2 = 0x01050009;
inline constexpr std::int32_t expTarget = 0x01070002;
inline constexpr std::int32_t expMin = 0x01070003;
inline constexpr std::int32_t expMax = 0x01070004;
inline constexpr std::int32_t ctrlSwitch = 0x01080001;
// GG runs past 0x09 here: presetList and currentPreset are in part 0x0A. Parts 0x06 and 0x09 have
// no commands.
inline constexpr std::int32_t presetList = 0x010A0000;
inline constexpr std::int32_t currentPreset = 0x010A0001;
}  // namespace RvPresetCmd

// Single global settings read by the device model itself.
namespace RvGlobalSub {
// Each value has a zero low byte and fits in 16 bits, though all are typed as signed 32-bit like
// the preset sub-commands.
inline constexpr std::int32_t overload = 0x0700;
inline constexpr std::int32_t modified = 0x0800;
inline constexpr std::int32_t clkOut = 0x6400;
}  // namespace RvGlobalSub
