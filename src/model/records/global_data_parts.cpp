/*
 * Gives each global-settings part its JSON map form and its text form. toMap writes the fields as
 * an ordered object. fromMap runs a PartReader over the map, which fills a default-constructed
 * part field by field and remembers any failure, so one bad key rejects the whole part while the
 * remaining keys are still read. The text functions come from a macro for each part and only add
 * parsing or dumping around the map form. List lengths are not checked, so a part read here may
 * carry lists of any length.
 */
#include "model/records/global_data_parts.h"

#include "model/records/json_values.h"

using namespace json_values;

namespace {

// Reads every named value into its field; false when one is missing or of another kind.
struct PartReader {
    // Borrowed only while readPart runs the fill; the reader is built and used within that one
    // call.
    const Json& map;
    // Starts true and only ever turns false, so a later good field does not clear an earlier
    // failure.
    bool ok = true;

    // Accepts only an integer JSON number within int's range; 3.0 or "3" fails and leaves the
    // field at its default.
    void field(const char* key, int& out) {
        auto v = intAt(map, key);
        if (v)
            out = *v;
        else
            ok = false;
    }
    // Any element that is not such an integer fails the whole list; an empty array gives an empty
    // list.
    void field(const char* key, std::vector<int>& out) {
        auto v = intListAt(map, key);
        if (v)
            out = std::move(*v);
        else
            ok = false;
    }
    // Each row must itself be an integer array; rows may differ in length.
    void field(const char* key, std::vector<std::vector<int>>& out) {
        auto v = intRowsAt(map, key);
        if (v)
            out = std::move(*v);
        else
            ok = false;
    }
};

template <class Part, class Fill>
std::optional<Part> readPart(const Json& map, Fill fill) {
    // A non-object, such as an array or null, is rejected before any field is read.
    if (!map.is_object()) return std::nullopt;
    Part part;
    PartReader r{map};
    // Only the keys the fill names are read, so extra keys in the map are ignored.
    fill(r, part);
    return r.ok ? std::optional<Part>(std::move(part)) : std::nullopt;
}

template <class Part>
std::optional<Part> partFromText(const QString& text) {
    // Text that does not parse as a JSON object gives none without calling fromMap.
    auto map = parseObject(text);
    return map ? Part::fromMap(*map) : std::nullopt;
}

}  // namespace

// Expands to the two text-form members of one part: toJson dumps toMap's object, and fromJson
// parses text back through fromMap.
#define VELMORA_PART_TEXT(Part)                               \
    QString Part::toJson() const {                            \
        return dump(toMap());                                 \
    }                                                         \
    std::optional<Part> Part::fromJson(const QString& text) { \
        return partFromText<Part>(text);                      \
    }

// Keys are written in field order, and ordered_json keeps that order in the dumped text.
Json GlobalDataDevice::toMap() const {
    return {{"version", version},       {"runMode", runMode},     {"masterVol", masterVol},
            {"fxMoveMute", fxMoveMute}, {"fxLinkCab", fxLinkCab}, {"usbDevMode", usbDevMode}};
}
std::optional<GlobalDataDevice> GlobalDataDevice::fromMap(const Json& m) {
    return readPart<GlobalDataDevice>(m, [](PartReader& r, GlobalDataDevice& p) {
        r.field("version", p.version);
        r.field("runMode", p.runMode);
        r.field("masterVol", p.masterVol);
        r.field("fxMoveMute", p.fxMoveMute);
        r.field("fxLinkCab", p.fxLinkCab);
        r.field("usbDevMode", p.usbDevMode);
    });
}
VELMORA_PART_TEXT(GlobalDataDevice)

Json GlobalDataIO::toMap() const {
    // noCabModel goes out as a JSON array of its entries, whatever its length.
    return {{"inputMode", inputMode}, {"inputLevel", inputLevel}, {"noCabModel", noCabModel}};
}
std::optional<GlobalDataIO> GlobalDataIO::fromMap(const Json& m) {
    return readPart<GlobalDataIO>(m, [](PartReader& r, GlobalDataIO& p) {
        r.field("inputMode", p.inputMode);
        r.field("inputLevel", p.inputLevel);
        r.field("noCabModel", p.noCabModel);
    });
}
VELMORA_PART_TEXT(GlobalDataIO)

Json GlobalDataUSBAudio::toMap() const {
    return {{"recLevel", recLevel},
            {"outLevel", outLevel},
            {"monitorLevel", monitorLevel},
            {"recAuxIn", recAuxIn},
            {"recMode", recMode}};
}
std::optional<GlobalDataUSBAudio> GlobalDataUSBAudio::fromMap(const Json& m) {
    return readPart<GlobalDataUSBAudio>(m, [](PartReader& r, GlobalDataUSBAudio& p) {
        r.field("recLevel", p.recLevel);
        r.field("outLevel", p.outLevel);
        r.field("monitorLevel", p.monitorLevel);
        r.field("recAuxIn", p.recAuxIn);
        r.field("recMode", p.recMode);
    });
}
VELMORA_PART_TEXT(GlobalDataUSBAudio)

Json GlobalDataEXP::toMap() const {
    return {{"exp2Mode", exp2Mode}, {"exp2FsFun", exp2FsFun}};
}
std::optional<GlobalDataEXP> GlobalDataEXP::fromMap(const Json& m) {
    return readPart<GlobalDataEXP>(m, [](PartReader& r, GlobalDataEXP& p) {
        r.field("exp2Mode", p.exp2Mode);
        r.field("exp2FsFun", p.exp2FsFun);
    });
}
VELMORA_PART_TEXT(GlobalDataEXP)

Json GlobalDataFS::toMap() const {
    // fsFun and fsCtrlColor become arrays of arrays, one inner array per row.
    return {{"recMode", recMode}, {"group", group}, {"fsFun", fsFun}, {"fsCtrlColor", fsCtrlColor}};
}
std::optional<GlobalDataFS> GlobalDataFS::fromMap(const Json& m) {
    return readPart<GlobalDataFS>(m, [](PartReader& r, GlobalDataFS& p) {
        r.field("recMode", p.recMode);
        r.field("group", p.group);
        r.field("fsFun", p.fsFun);
        r.field("fsCtrlColor", p.fsCtrlColor);
    });
}
VELMORA_PART_TEXT(GlobalDataFS)

Json GlobalDataMIDI::toMap() const {
    return {
        {"inSource", inSource}, {"clkSource", clkSource}, {"clkOut", clkOut}, {"channel", channel}};
}
std::optional<GlobalDataMIDI> GlobalDataMIDI::fromMap(const Json& m) {
    return readPart<GlobalDataMIDI>(m, [](PartReader& r, GlobalDataMIDI& p) {
        r.field("inSource", p.inSource);
        r.field("clkSource", p.clkSource);
        r.field("clkOut", p.clkOut);
        r.field("channel", p.channel);
    });
}
VELMORA_PART_TEXT(GlobalDataMIDI)

Json GlobalDataDisplay::toMap() const {
    return {{"displayLanguage", displayLanguage},
            {"displayTheme", displayTheme},
            {"displayMode", displayMode},
            {"displayLight", displayLight},
            {"displayTime", displayTime}};
}
std::optional<GlobalDataDisplay> GlobalDataDisplay::fromMap(const Json& m) {
    return readPart<GlobalDataDisplay>(m, [](PartReader& r, GlobalDataDisplay& p) {
        r.field("displayLanguage", p.displayLanguage);
        r.field("displayTheme", p.displayTheme);
        r.field("displayMode", p.displayMode);
        r.field("displayLight", p.displayLight);
        r.field("displayTime", p.displayTime);
    });
}
VELMORA_PART_TEXT(GlobalDataDisplay)
