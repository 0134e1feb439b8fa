/*
 * Keeps the pedal's global settings up to date from its replies and builds the requests that read
 * or change them. A record reply overwrites most fields of the non-drum parts in wire order, and a
 * drum reply refills the drum part. A single-setting reply carries a sub-address that is routed
 * through special cases and then two lookup tables to the one field or list entry it names. Writes
 * never touch the record directly: they only send a request, and the record changes once the
 * pedal's answer arrives through applySingleSetting. The JSON form nests each part's own JSON text
 * as a string.
 */
#include "model/records/global_data_struct.h"

#include "model/records/json_values.h"
#include "model/records/record_sender.h"
#include "model/records/rv_model_preset.h"

#include <QDebug>

#include <array>

namespace {

// A function-local static, so the slot exists on first use; it stays empty until sharedInstance
// fills it.
std::shared_ptr<GlobalDataStruct>& sharedSlot() {
    static std::shared_ptr<GlobalDataStruct> instance;
    return instance;
}

// Single settings that set one plain value.
struct ValueSetting {
    int subAddress;
    // Returns a reference to the one int the sub-address names, so a row can both find and assign
    // it.
    int& (*field)(GlobalDataStruct&);
};

// Single settings that set one entry of a list, in place.
struct EntrySetting {
    int subAddress;
    std::vector<int>& (*list)(GlobalDataStruct&);
    // The row writes list[index]; applySingleSetting skips the write when the list has no entry at
    // that index.
    std::size_t index;
};

// Searched in order by applySingleSetting after its special cases; the first row with a matching
// sub-address wins.
const std::array kValueSettings{
    ValueSetting{0x0100, [](GlobalDataStruct& g) -> int& { return g.globalDataDevice.version; }},
    ValueSetting{0x0200, [](GlobalDataStruct& g) -> int& { return g.globalDataDevice.runMode; }},
    ValueSetting{0x0300, [](GlobalDataStruct& g) -> int& { return g.globalDataDevice.masterVol; }},
    ValueSetting{0x0400, [](GlobalDataStruct& g) -> int& { return g.globalDataDevice.fxMoveMute; }},
    ValueSetting{0x0500, [](GlobalDataStruct& g) -> int& { return g.globalDataDevice.fxLinkCab; }},
    ValueSetting{0x1100,
                 [](GlobalDataStruct& g) -> int& { return g.globalDataDisplay.displayLanguage; }},
    ValueSetting{0x1200,
                 [](GlobalDataStruct& g) -> int& { return g.globalDataDisplay.displayTheme; }},
    ValueSetting{0x1400,
                 [](GlobalDataStruct& g) -> int& { return g.globalDataDisplay.displayLight; }},
    ValueSetting{0x1500,
                 [](GlobalDataStruct& g) -> int& { return g.globalDataDisplay.displayTime; }},
    ValueSetting{0x2100, [](GlobalDataStruct& g) -> int& { return g.globalDataIO.inputLevel; }},
    ValueSetting{0x2200, [](GlobalDataStruct& g) -> int& { return g.globalDataIO.inputMode; }},
    ValueSetting{0x3100, [](GlobalDataStruct& g) -> int& { return g.globalDataUSBAudio.recLevel; }},
    ValueSetting{0x3200, [](GlobalDataStruct& g) -> int& { return g.globalDataUSBAudio.outLevel; }},
    ValueSetting{0x3300, [](GlobalDataStruct& g) -> int& { return g.globalDataUSBAudio.recAuxIn; }},
    ValueSetting{0x5200, [](GlobalDataStruct& g) -> int& { return g.globalDataFS.group; }},
    ValueSetting{0x6200, [](GlobalDataStruct& g) -> int& { return g.globalDataMIDI.inSource; }},
    ValueSetting{0x6300, [](GlobalDataStruct& g) -> int& { return g.globalDataMIDI.clkSource; }},
    ValueSetting{0x6400, [](GlobalDataStruct& g) -> int& { return g.globalDataMIDI.clkOut; }},
    ValueSetting{0x8100, [](GlobalDataStruct& g) -> int& { return g.globalDataDrum.drumState; }},
    ValueSetting{0x8300, [](GlobalDataStruct& g) -> int& { return g.globalDataDrum.drumstyle; }},
    // 0x8400, the drum tempo, also moves the preset tempo; see applySingleSetting.
    ValueSetting{0x8400, [](GlobalDataStruct& g) -> int& { return g.globalDataDrum.drumBPM; }},
    ValueSetting{0x8500, [](GlobalDataStruct& g) -> int& { return g.globalDataDrum.drumSync; }},
    ValueSetting{0x8600, [](GlobalDataStruct& g) -> int& { return g.globalDataDrum.drumVol; }},
};

// Accessors for the lists that single settings write by index; each returns the live list inside
// the record.
std::vector<int>& noCab(GlobalDataStruct& g) {
    return g.globalDataIO.noCabModel;
}
std::vector<int>& usbRec(GlobalDataStruct& g) {
    return g.globalDataUSBAudio.recMode;
}
std::vector<int>& exp2Mode(GlobalDataStruct& g) {
    return g.globalDataEXPs.exp2Mode;
}
std::vector<int>& exp2Fs(GlobalDataStruct& g) {
    return g.globalDataEXPs.exp2FsFun;
}
std::vector<int>& fsRec(GlobalDataStruct& g) {
    return g.globalDataFS.recMode;
}
std::vector<int>& channel(GlobalDataStruct& g) {
    return g.globalDataMIDI.channel;
}

// Only these entries are answered by the pedal: 0x4100 and 0x4201 are not settings.
const std::array kEntrySettings{
    EntrySetting{0x2300, noCab, 0},    EntrySetting{0x2301, noCab, 1},
    EntrySetting{0x3400, usbRec, 0},   EntrySetting{0x3401, usbRec, 1},
    EntrySetting{0x4101, exp2Mode, 1}, EntrySetting{0x4200, exp2Fs, 0},
    EntrySetting{0x4202, exp2Fs, 2},   EntrySetting{0x5100, fsRec, 0},
    EntrySetting{0x5101, fsRec, 1},    EntrySetting{0x6100, channel, 0},
    EntrySetting{0x6101, channel, 1},  EntrySetting{0x6102, channel, 2},
    EntrySetting{0x6103, channel, 3},
};

// The overload report goes back to the caller in the result rather than into the record.
constexpr int kOverloadSubAddress = 0x0700;
constexpr int kDisplayModeSubAddress = 0x1300;
// Carries two values, style then genre, instead of the usual single 4-byte value.
constexpr int kDrumStyleGenreSubAddress = 0x8200;
constexpr int kDrumTempoSubAddress = 0x8400;

// Keys for toJson's map; toJson pairs them by index with its texts array, so both must list the
// parts in the same order.
const char* const kPartNames[] = {"globalDataDevice", "globalDataIO", "globalDataUSBAudio",
                                  "globalDataEXPs",   "globalDataFS", "globalDataMIDI",
                                  "globalDataDisplay"};

}  // namespace

// Created lazily, so after dropSharedInstance the next call makes a fresh record with start
// values, while earlier holders keep the old one.
std::shared_ptr<GlobalDataStruct> GlobalDataStruct::sharedInstance() {
    if (!sharedSlot()) sharedSlot() = std::make_shared<GlobalDataStruct>();
    return sharedSlot();
}

void GlobalDataStruct::dropSharedInstance() {
    sharedSlot().reset();
}

// Members are initialised in declaration order, not parameter order; each part is taken by value
// and moved in.
GlobalDataStruct::GlobalDataStruct(GlobalDataDevice device, GlobalDataDisplay display,
                                   GlobalDataEXP exp, GlobalDataFS fs, GlobalDataIO io,
                                   GlobalDataMIDI midi, GlobalDataUSBAudio usbAudio)
    : globalDataDevice(std::move(device)),
      globalDataIO(std::move(io)),
      globalDataUSBAudio(std::move(usbAudio)),
      globalDataEXPs(std::move(exp)),
      globalDataFS(std::move(fs)),
      globalDataMIDI(std::move(midi)),
      globalDataDisplay(std::move(display)) {}

bool GlobalDataStruct::readGlobalRecord(ByteSpan bytes) {
    // The reads below take each result with * and rely on this length check; a short reply leaves
    // the record unchanged.
    if (bytes.size() < std::size_t(kRecordLength)) {
        qDebug() << "解析失败";
        return false;
    }
    // Bytes marked "byte" are unsigned, the others signed: 0xF6 is a run mode of 246 but an
    // input level of -10.
    ReplyReader r(bytes);
    GlobalDataDevice& dev = globalDataDevice;
    GlobalDataDisplay& disp = globalDataDisplay;
    // Fields are read in wire order, so moving or removing one read shifts every later field.
    dev.version = *r.int2();
    dev.runMode = *r.u8();
    dev.masterVol = *r.u8();
    dev.fxMoveMute = *r.u8();
    dev.fxLinkCab = *r.u8();
    dev.usbDevMode = *r.u8();
    disp.displayLanguage = *r.u8();
    disp.displayTheme = *r.u8();
    disp.displayMode = *r.int1List(2);
    disp.displayLight = *r.u8();
    // The display time comes from the display block; bytes 46-47 repeat it and are not read.
    disp.displayTime = *r.int2();
    globalDataIO.inputLevel = *r.int1();
    globalDataIO.inputMode = *r.u8();
    globalDataIO.noCabModel = *r.int1List(2);
    globalDataUSBAudio.recLevel = *r.int1();
    globalDataUSBAudio.outLevel = *r.int1();
    globalDataUSBAudio.recAuxIn = *r.u8();
    globalDataUSBAudio.recMode = *r.int1List(2);
    globalDataEXPs.exp2Mode = *r.int1List(2);
    globalDataEXPs.exp2FsFun = *r.int1List(8);
    globalDataFS.recMode = *r.int1List(2);
    globalDataFS.group = *r.u8();
    // The four MIDI channels arrive as one list; clkOut is not in this record, which is why
    // requestGlobalRecordReads asks for it separately.
    globalDataMIDI.channel = *r.int2List(4);
    globalDataMIDI.inSource = *r.u8();
    globalDataMIDI.clkSource = *r.u8();
    // Trailing extra bytes still count as success; only the log line differs.
    if (bytes.size() == std::size_t(kRecordLength))
        qDebug() << "解析完成";
    else
        qDebug() << "解析失败";
    return true;
}

bool GlobalDataStruct::readDrumRecord(ByteSpan bytes, RvModelPreset* currentPreset) {
    ReplyReader r(bytes);
    // The wire order is state, genre, style, tempo, sync, volume, which differs from
    // GlobalDataDrum's field order.
    auto state = r.int2(), genre = r.int2(), style = r.int2(), bpm = r.int2();
    auto sync = r.int1(), vol = r.int1();
    // ok() covers every read at once, so any short read rejects the whole reply before anything is
    // stored.
    if (!r.ok()) return false;
    GlobalDataDrum& d = globalDataDrum;
    // The braced values follow the struct's field order (state, tempo, volume, sync, genre,
    // style), not the wire order.
    d = {*state, *bpm, *vol, *sync, *genre, *style};
    // With sync on, a tempo of 96 sets the preset's presetBPM to 96; a null preset only skips this
    // step.
    if (d.drumSync == 1 && currentPreset) currentPreset->scene.presetBPM = d.drumBPM;
    return true;
}

GlobalSingleSettingResult GlobalDataStruct::applySingleSetting(ByteSpan bytes,
                                                               RvModelPreset* currentPreset) {
    GlobalSingleSettingResult result;
    ReplyReader r(bytes);
    // The first four bytes are the sub-address; an empty optional means the reply was shorter than
    // that.
    result.subAddress = r.int4();
    if (!result.subAddress) {
        qDebug() << "global setting: reply too short," << bytes.size() << "bytes";
        return result;
    }
    const int sub = *result.subAddress;

    // Checked before any value is read, so these count as handled even when the reply carries no
    // value.
    if (sub == 0x5300 || sub == 0x5400) {
        // Known footswitch settings that the editor does not keep.
        qDebug().noquote() << QString::number(sub) + QStringLiteral(" 未处理");
        result.handled = true;
        return result;
    }
    if (sub == kDisplayModeSubAddress) {
        // Every whole 4-byte group from byte 4 on, as one list.
        auto mode = RvBaseDefine::CoverIntListToSigned(r.rest(), 4);
        // A reply with no whole 4-byte group after the sub-address leaves the mode unchanged and
        // the result unhandled.
        if (mode.empty()) return result;
        globalDataDisplay.displayMode = std::move(mode);
        result.handled = true;
        return result;
    }
    if (sub == kDrumStyleGenreSubAddress) {
        // This reply has its own layout, so it is read before the generic 4-byte value below.
        auto style = r.int2(), genre = r.int2();
        if (!r.ok()) return result;
        globalDataDrum.drumstyle = *style;
        globalDataDrum.drumGenre = *genre;
        result.handled = true;
        return result;
    }

    // From here on each sub-address carries one 4-byte value after the sub-address.
    const std::optional<std::int32_t> value = r.int4();
    if (!value) return result;
    if (sub == kOverloadSubAddress) {
        result.overloadState = *value;
        result.handled = true;
        return result;
    }
    // The modified flag belongs to the current preset, not the record; with no preset it is still
    // reported as handled.
    if (sub == kModifiedSubAddress) {
        if (currentPreset) currentPreset->isModified = *value;
        result.handled = true;
        return result;
    }
    for (const ValueSetting& row : kValueSettings) {
        if (row.subAddress != sub) continue;
        // Assigning through the returned reference writes straight into this record.
        row.field(*this) = *value;
        // drumSync is read from the record as it stands: a tempo of 140 with drumSync already 1
        // also sets presetBPM to 140.
        if (sub == kDrumTempoSubAddress && globalDataDrum.drumSync == 1 && currentPreset)
            currentPreset->scene.presetBPM = globalDataDrum.drumBPM;
        result.handled = true;
        return result;
    }
    for (const EntrySetting& row : kEntrySettings) {
        if (row.subAddress != sub) continue;
        std::vector<int>& list = row.list(*this);
        // An entry the list does not have yet (before the record was read) is ignored.
        if (row.index >= list.size()) break;
        list[row.index] = *value;
        result.handled = true;
        return result;
    }
    // Unknown sub-addresses fall through with handled false, but subAddress is still set so the
    // caller can log it.
    return result;
}

// Example: group 0x6000, item 3, index 0 gives 0x6000 + 4 × 256 = 0x6400, the clock-out setting;
// item 0, index 2 gives 0x6102, the third MIDI channel entry.
int GlobalDataStruct::subAddressOf(int group, int item, int index) {
    return group + (item + 1) * 256 + index;
}

RvParamMap GlobalDataStruct::singleSettingMap(int subAddress, int value) {
    return {{"type", RvMapDataEle::integer(subAddress)}, {"value", RvMapDataEle::integer(value)}};
}

bool GlobalDataStruct::setGlobalValueFromSoftware(int group, int item, int value, int index) {
    return setGlobalValueFromSoftware2(subAddressOf(group, item, index), value);
}

// Returns only whether the request was sent; the record stays as it is until the reply comes back.
bool GlobalDataStruct::setGlobalValueFromSoftware2(int subAddress, int value) {
    return recordSendMessage(kSingleAddress, singleSettingMap(subAddress, value));
}

bool GlobalDataStruct::requestGlobalRecordReads() {
    // Stops at the first failure, so the clock-out read is sent only when the record read went
    // out.
    if (!recordRequestMessage(kRecordAddress)) return false;
    return recordRequestMessage(kSingleAddress,
                                RvParamMap{{"type", RvMapDataEle::integer(kClockOutSubAddress)}});
}

nlohmann::ordered_json GlobalDataStruct::toJson() const {
    // Each part becomes its own JSON text, stored as a string value rather than a nested object.
    const QString texts[] = {globalDataDevice.toJson(),   globalDataIO.toJson(),
                             globalDataUSBAudio.toJson(), globalDataEXPs.toJson(),
                             globalDataFS.toJson(),       globalDataMIDI.toJson(),
                             globalDataDisplay.toJson()};
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < std::size(kPartNames); ++i)
        map[kPartNames[i]] = texts[i].toStdString();
    return map;
}

std::optional<GlobalDataStruct> GlobalDataStruct::fromJson(const nlohmann::ordered_json& map) {
    if (!map.is_object()) return std::nullopt;
    // A key that is missing or holds no string is read as empty text and handed to that part's
    // fromJson.
    auto text = [&](const char* key) {
        auto it = map.find(key);
        return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
    };
    auto device = GlobalDataDevice::fromJson(text("globalDataDevice"));
    auto io = GlobalDataIO::fromJson(text("globalDataIO"));
    auto usb = GlobalDataUSBAudio::fromJson(text("globalDataUSBAudio"));
    auto exp = GlobalDataEXP::fromJson(text("globalDataEXPs"));
    auto fs = GlobalDataFS::fromJson(text("globalDataFS"));
    auto midi = GlobalDataMIDI::fromJson(text("globalDataMIDI"));
    auto display = GlobalDataDisplay::fromJson(text("globalDataDisplay"));
    // All seven parts must read back; one failure discards the others.
    if (!device || !io || !usb || !exp || !fs || !midi || !display) return std::nullopt;
    // The arguments follow the constructor's parameter order, which differs from the member order;
    // the drum part keeps its defaults.
    return GlobalDataStruct(std::move(*device), std::move(*display), std::move(*exp),
                            std::move(*fs), std::move(*io), std::move(*midi), std::move(*usb));
}
