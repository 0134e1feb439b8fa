#pragma once

// Message addresses and codes the pedal knows. The pedal keeps its own copy, apart from the
// editor's, so that a wrong address or layout on either side shows up in the tests instead of
// being shared by both.

#include <cstdint>

namespace pedal::addr {

inline constexpr std::uint32_t kSave = 0x05000001;
inline constexpr std::uint32_t kMove = 0x05000003;
inline constexpr std::uint32_t kClear = 0x05000005;
inline constexpr std::uint32_t kCopy = 0x05000006;
inline constexpr std::uint32_t kFactoryResetProgress = 0x05000007;
inline constexpr std::uint32_t kFirmwareMode = 0x0500000E;
inline constexpr std::uint32_t kPresetData = 0x10000000;
inline constexpr std::uint32_t kPresetCommand = 0x10000001;
inline constexpr std::uint32_t kPresetTransfer = 0x10000002;
inline constexpr std::uint32_t kGlobalRecord = 0x11000000;
inline constexpr std::uint32_t kGlobalSetting = 0x11000001;
inline constexpr std::uint32_t kDrum = 0x13000000;
inline constexpr std::uint32_t kIrNames = 0x14000000;
inline constexpr std::uint32_t kIrData = 0x14000001;
inline constexpr std::uint32_t kIrRename = 0x14000002;
inline constexpr std::uint32_t kIrAck = 0x14000003;
inline constexpr std::uint32_t kEqAll = 0x16000000;
inline constexpr std::uint32_t kEqSwitch = 0x16000001;
inline constexpr std::uint32_t kEqValue = 0x16000002;
inline constexpr std::uint32_t kBatchAck = 0x17000000;

inline constexpr int kRead = 17;
inline constexpr int kWrite = 18;

// Preset sub-commands (first int4 of a 0x10000001 payload).
namespace cmd {
inline constexpr std::int32_t kRename = 0x01010001;
inline constexpr std::int32_t kStyle = 0x01010004;
inline constexpr std::int32_t kQuickTarget = 0x01020001;
inline constexpr std::int32_t kQuickParam = 0x01020002;
inline constexpr std::int32_t kFsTap = 0x01030001;
inline constexpr std::int32_t kFsHold = 0x01030002;
inline constexpr std::int32_t kFsCombo = 0x01030003;
inline constexpr std::int32_t kFsReset = 0x01030004;
inline constexpr std::int32_t kChainPush = 0x01040000;
inline constexpr std::int32_t kChainEdit = 0x01040001;
inline constexpr std::int32_t kChangeModel = 0x01040002;
inline constexpr std::int32_t kPaste = 0x01040003;
inline constexpr std::int32_t kSettingsBlock = 0x01040004;
inline constexpr std::int32_t kParam = 0x01050001;
inline constexpr std::int32_t kSlotSwitch = 0x01050002;
inline constexpr std::int32_t kVolume = 0x01050003;
inline constexpr std::int32_t kTempo = 0x01050004;
inline constexpr std::int32_t kSlotStates = 0x01050007;
inline constexpr std::int32_t kParamTriple = 0x01050008;
inline constexpr std::int32_t kParamTripleExp = 0x01050009;
inline constexpr std::int32_t kExpTarget = 0x01070002;
inline constexpr std::int32_t kExpMin = 0x01070003;
inline constexpr std::int32_t kExpMax = 0x01070004;
inline constexpr std::int32_t kCtrl = 0x01080001;
inline constexpr std::int32_t kList = 0x010A0000;
inline constexpr std::int32_t kCurrent = 0x010A0001;
}  // namespace cmd

// Single global settings that are not part of the settings table.
inline constexpr std::int32_t kOverloadSetting = 0x0700;
inline constexpr std::int32_t kModifiedSetting = 0x0800;

}  // namespace pedal::addr
