#pragma once

#include "common/usb_tools/rv_map_data_ele.h"
#include "model/records/global_data_parts.h"
#include "model/records/rv_base_define.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

class RvModelPreset;

// What one single-setting reply (0x11000001) did, for the device model.
struct GlobalSingleSettingResult {
    // The sub-address, when the reply holds one; its notice is fired with it.
    std::optional<std::int32_t> subAddress;
    // False for a sub-address that is not a setting, a reply shorter than its value and a
    // list entry the record does not have: nothing changed, and the caller logs it.
    bool handled = false;
    // The pedal's overload report (sub-address 0x0700), which the device model keeps.
    std::optional<int> overloadState;
};

// The pedal's global settings. The main window fills its shared record from the pedal's
// replies; a settings window builds its own copy from the JSON form.
class GlobalDataStruct {
public:
    static constexpr std::uint32_t kRecordAddress = 0x11000000;
    static constexpr std::uint32_t kSingleAddress = 0x11000001;
    static constexpr std::uint32_t kDrumAddress = 0x13000000;
    static constexpr int kRecordLength = 48;
    static constexpr int kClockOutSubAddress = 0x6400;
    static constexpr int kModifiedSubAddress = 0x0800;

    // The main window's record, created with the start values on first use. Holders of the
    // pointer keep a detached record alive after `dropSharedInstance`.
    static std::shared_ptr<GlobalDataStruct> sharedInstance();
    static void dropSharedInstance();

    GlobalDataStruct() = default;
    GlobalDataStruct(GlobalDataDevice device, GlobalDataDisplay display, GlobalDataEXP exp,
                     GlobalDataFS fs, GlobalDataIO io, GlobalDataMIDI midi,
                     GlobalDataUSBAudio usbAudio);

    // The 48-byte global record (0x11000000). A shorter reply changes nothing; a longer one is
    // read for its first 48 bytes. Logs "解析完成" for exactly 48 bytes, else "解析失败".
    bool readGlobalRecord(ByteSpan bytes);
    // The drum settings (0x13000000, 10 bytes); with sync on, the current preset's tempo
    // follows. A shorter reply changes nothing.
    bool readDrumRecord(ByteSpan bytes, RvModelPreset* currentPreset);
    // One single setting (0x11000001). Changes the record, or the current preset's modified
    // flag (0x0800) and tempo (0x8400 with sync on); a reply shorter than its value or an
    // index beyond its list changes nothing.
    GlobalSingleSettingResult applySingleSetting(ByteSpan bytes, RvModelPreset* currentPreset);

    // group (already multiplied by 4096) + (item + 1) x 256 + index.
    static int subAddressOf(int group, int item, int index = 0);
    // The write map: "type" = sub-address, "value" = value, both ("int", 4).
    static RvParamMap singleSettingMap(int subAddress, int value);
    // Writes one setting; the record changes when the pedal answers.
    static bool setGlobalValueFromSoftware(int group, int item, int value, int index = 0);
    static bool setGlobalValueFromSoftware2(int subAddress, int value);
    // The reads of the load step: the record, then the clock-out setting, which the record
    // does not carry (without it the first Clock Out toggle would clear the other output).
    static bool requestGlobalRecordReads();

    // Part name -> the part's JSON text, in part order; the drum part is not carried.
    nlohmann::ordered_json toJson() const;
    // A record from that map with the default drum part; none when a part is missing or
    // malformed.
    static std::optional<GlobalDataStruct> fromJson(const nlohmann::ordered_json& map);

    bool operator==(const GlobalDataStruct&) const = default;

    GlobalDataDevice globalDataDevice;
    GlobalDataIO globalDataIO;
    GlobalDataUSBAudio globalDataUSBAudio;
    GlobalDataEXP globalDataEXPs;
    GlobalDataFS globalDataFS;
    GlobalDataMIDI globalDataMIDI;
    GlobalDataDisplay globalDataDisplay;
    GlobalDataDrum globalDataDrum;
};
