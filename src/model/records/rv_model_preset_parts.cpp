/*
 * Decodes each preset part from its chunk payload and converts the editable parts to and from
 * their ordered JSON objects. Every reader takes all of its fields from one ReplyReader and checks
 * r.ok() once at the end, so a short payload leaves the part untouched. List lengths come from the
 * PresetDimensions passed in, with negative counts read as zero. The fromMap functions read each
 * key through the json_values helpers and reject the part when a key is missing or when lists
 * indexed by the same thing differ in length. fromJson parses the text to an object before handing
 * it to fromMap.
 */
#include "model/records/rv_model_preset_parts.h"

#include "model/records/json_values.h"

#include <cmath>

using namespace json_values;

namespace {

// Clamps a dimension to a usable length: -3 and 0 both give 0, so a negative count reads an empty
// list instead of converting to a huge size_t.
std::size_t count(int n) {
    return n > 0 ? std::size_t(n) : 0;
}

// Element-wise equality that counts two NaNs as equal. A non-finite real is written as null and
// read back as NaN, and plain == would then make a round-tripped part unequal to itself. Example:
// {1.0, NaN} matches {1.0, NaN} but not {1.0, 2.0}.
bool sameReals(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

// Shared fromJson body: text that does not parse to a JSON object gives none without calling
// Part::fromMap.
template <class Part>
std::optional<Part> partFromJson(const QString& text) {
    auto map = parseObject(text);
    return map ? Part::fromMap(*map) : std::nullopt;
}

}  // namespace

// The reader's position follows the layout: skip 4, take the 17-byte name (4-20), skip 70 (21-90),
// take the 10-byte style (91-100). The payload therefore needs at least 101 bytes.
bool RvModelPresetInfo::read(ByteSpan payload) {
    ReplyReader r(payload);
    r.skip(4);
    auto n = r.take(17);
    r.skip(20 + 50);
    auto s = r.take(10);
    // Checked once after every take, so name and style are assigned only when the whole layout
    // fit.
    if (!r.ok()) return false;
    name = RvBaseDefine::getDataString(*n);
    style = RvBaseDefine::getDataString(*s);
    // Name and style are assigned from getDataString in any case; this flag only records whether
    // both fields passed fieldHoldsText.
    textsReadBack = RvBaseDefine::fieldHoldsText(*n) && RvBaseDefine::fieldHoldsText(*s);
    return true;
}

bool RvModelPresetScene::read(ByteSpan payload, const PresetDimensions& dims,
                              std::vector<int>& states) {
    // Example with S = 2, N = 3, P = 4: 24 f32 (96 bytes), 6 state bytes, 4 volume bytes, 4 tempo
    // bytes and 4 skipped bytes, 114 bytes in all.
    const std::size_t S = count(dims.sceneCount), N = count(dims.slotCount);
    const std::size_t P = count(dims.paramCount);
    ReplyReader r(payload);
    auto values = r.f32List(S * N * P);
    auto slotStates = r.int1List(S * N);
    auto vol = r.take(2 * S);
    auto bpm = r.take(2 * S);
    r.skip(S + S);  // two groups of one byte per scene that the editor does not use
    if (!r.ok()) return false;
    // The volume and the tempo are the first int2 of their groups (S is at least 1 here).
    auto volume = RvBaseDefine::CoverCharListToInt(*vol, 2);
    auto tempo = RvBaseDefine::CoverCharListToInt(*bpm, 2);
    // The conversions can still fail after r.ok(), and they are checked before any member or
    // `states` is assigned, so a rejected chunk changes nothing.
    if (!volume || !tempo) return false;
    params = std::move(*values);
    // The slot states are not kept in the scene; they reach the caller through `states`.
    states = std::move(*slotStates);
    presetVol = int(*volume);
    presetBPM = int(*tempo);
    return true;
}

// --- quick-access knobs

bool RvModelPresetQKnob::read(ByteSpan payload) {
    // Six bytes: three target objects, then three parameters, three of each whatever the
    // dimensions.
    ReplyReader r(payload);
    auto objects = r.int1List(3);
    auto params = r.int1List(3);
    if (!r.ok()) return false;
    quickAccessKnobTargetObject = std::move(*objects);
    quickAccessKnobTargetAlgorParam = std::move(*params);
    return true;
}

OrderedJson RvModelPresetQKnob::toMap() const {
    return {{"quickAccessKnobTargetObject", quickAccessKnobTargetObject},
            {"quickAccessKnobTargetAlgorParam", quickAccessKnobTargetAlgorParam}};
}
QString RvModelPresetQKnob::toJson() const {
    return dump(toMap());
}

std::optional<RvModelPresetQKnob> RvModelPresetQKnob::fromMap(const OrderedJson& map) {
    auto objects = intListAt(map, "quickAccessKnobTargetObject");
    auto params = intListAt(map, "quickAccessKnobTargetAlgorParam");
    // Object and parameter pair up by index, so the lists must be equal in length; any common
    // length is accepted, not only three.
    if (!objects || !params || objects->size() != params->size()) return std::nullopt;
    return RvModelPresetQKnob{std::move(*objects), std::move(*params)};
}
std::optional<RvModelPresetQKnob> RvModelPresetQKnob::fromJson(const QString& text) {
    return partFromJson<RvModelPresetQKnob>(text);
}

// --- footswitches

bool RvModelPresetFS::read(ByteSpan payload, const PresetDimensions& dims) {
    // Needs fsCount + fsCount + abFsCount single bytes; with fsCount 4 and abFsCount 2 that is 10
    // bytes.
    ReplyReader r(payload);
    auto click = r.int1List(count(dims.fsCount));
    auto hold = r.int1List(count(dims.fsCount));
    auto ab = r.int1List(count(dims.abFsCount));
    if (!r.ok()) return false;
    stompFSClick = std::move(*click);
    stompFSHold = std::move(*hold);
    stompFSABClick = std::move(*ab);
    return true;
}

OrderedJson RvModelPresetFS::toMap() const {
    return {{"stompFSClick", stompFSClick},
            {"stompFSHold", stompFSHold},
            {"stompFSABClick", stompFSABClick}};
}
QString RvModelPresetFS::toJson() const {
    return dump(toMap());
}

std::optional<RvModelPresetFS> RvModelPresetFS::fromMap(const OrderedJson& map) {
    auto click = intListAt(map, "stompFSClick");
    auto hold = intListAt(map, "stompFSHold");
    auto ab = intListAt(map, "stompFSABClick");
    // Click and hold are paired per footswitch and must agree in length; the A/B list is only
    // required to be present.
    if (!click || !hold || !ab || click->size() != hold->size()) return std::nullopt;
    return RvModelPresetFS{std::move(*click), std::move(*hold), std::move(*ab)};
}
std::optional<RvModelPresetFS> RvModelPresetFS::fromJson(const QString& text) {
    return partFromJson<RvModelPresetFS>(text);
}

// --- effect chain

bool RvModelPresetSlot::read(ByteSpan payload, const PresetDimensions& dims, bool isCMDPush) {
    // The plain layout takes 6N bytes (N + N + 4N); with N = 4 that is 24.
    const std::size_t N = count(dims.slotCount);
    ReplyReader r(payload);
    auto sequence = r.int1List(N);
    auto modules = r.int1List(N);
    std::vector<int> algros;
    // The loop stops at the first failed int4, and the check after it discards the partial list,
    // so a payload one algorithm short returns false with nothing changed.
    for (std::size_t i = 0; i < N && r.ok(); ++i)
        if (auto a = r.int4()) algros.push_back(*a);
    if (!r.ok()) return false;
    effectSlotSequence = std::move(*sequence);
    effectSlotModule = std::move(*modules);
    effectSlotAlgro = std::move(algros);
    // Only a pushed payload touches the states and the added slot id; a plain chunk read keeps
    // their previous values.
    if (isCMDPush) {
        // The push goes on with the slot states; the byte at position N of that remainder is
        // the slot the pedal has just added.
        ByteSpan rest = r.rest();
        // Every remaining byte becomes a state. With N = 4 and 5 bytes left, the states list has 5
        // entries and the byte at index 4 is the added slot id; with 4 or fewer bytes left the id
        // is cleared.
        effectSlotState = RvBaseDefine::CoverIntListToSigned(rest, 1);
        if (rest.size() > N)
            effectAddedSlotId = int(*RvBaseDefine::CoverCharListToInt(rest.subspan(N), 1));
        else
            effectAddedSlotId.reset();
    }
    return true;
}

OrderedJson RvModelPresetSlot::toMap() const {
    return {{"effectSlotSequence", effectSlotSequence},
            {"effectSlotModule", effectSlotModule},
            {"effectSlotAlgro", effectSlotAlgro},
            {"effectSlotState", effectSlotState},
            {"effectAddedSlotId", optionalInt(effectAddedSlotId)}};
}
QString RvModelPresetSlot::toJson() const {
    return dump(toMap());
}

std::optional<RvModelPresetSlot> RvModelPresetSlot::fromMap(const OrderedJson& map) {
    RvModelPresetSlot s;
    auto sequence = intListAt(map, "effectSlotSequence");
    auto modules = intListAt(map, "effectSlotModule");
    auto algros = intListAt(map, "effectSlotAlgro");
    auto states = intListAt(map, "effectSlotState");
    if (!sequence || !modules || !algros || !states) return std::nullopt;
    // A false return from optionalIntAt rejects the part; otherwise the id, present or not, is
    // stored straight into s.
    if (!optionalIntAt(map, "effectAddedSlotId", s.effectAddedSlotId)) return std::nullopt;
    // Modules and algorithms are listed by slot id, one per chain position.
    if (modules->size() != sequence->size() || algros->size() != sequence->size())
        return std::nullopt;
    s.effectSlotSequence = std::move(*sequence);
    s.effectSlotModule = std::move(*modules);
    s.effectSlotAlgro = std::move(*algros);
    // The state list is taken at any length; only modules and algorithms are tied to the sequence.
    s.effectSlotState = std::move(*states);
    return s;
}
std::optional<RvModelPresetSlot> RvModelPresetSlot::fromJson(const QString& text) {
    return partFromJson<RvModelPresetSlot>(text);
}

// --- expression pedals

bool RvModelPresetExp::read(ByteSpan payload) {
    // One mode byte, 9 int1 objects, 9 int1 parameters, 9 f32 minimums and 9 f32 maximums: 1 + 9 +
    // 9 + 36 + 36 = 91 bytes.
    ReplyReader r(payload);
    auto mode = r.u8();
    auto objects = r.int1List(9);
    auto params = r.int1List(9);
    auto mins = r.f32List(9);
    auto maxs = r.f32List(9);
    if (!r.ok()) return false;
    // Reading from bytes always sets the mode; only the JSON form can leave it empty.
    expABMode = *mode;
    expTargetAlgorObjectList = std::move(*objects);
    expTargetAlgorEffectNum = std::move(*params);
    expTargetAlgorMin = std::move(*mins);
    expTargetAlgorMax = std::move(*maxs);
    return true;
}

OrderedJson RvModelPresetExp::toMap() const {
    return {{"expABMode", optionalInt(expABMode)},
            {"expTargetAlgorObjectList", expTargetAlgorObjectList},
            {"expTargetAlgorEffectNum", expTargetAlgorEffectNum},
            {"expTargetAlgorMin", realList(expTargetAlgorMin)},
            {"expTargetAlgorMax", realList(expTargetAlgorMax)}};
}
QString RvModelPresetExp::toJson() const {
    return dump(toMap());
}

std::optional<RvModelPresetExp> RvModelPresetExp::fromMap(const OrderedJson& map) {
    RvModelPresetExp e;
    // The mode is checked before the lists, so a bad mode rejects the part whatever the lists
    // hold.
    if (!optionalIntAt(map, "expABMode", e.expABMode)) return std::nullopt;
    auto objects = intListAt(map, "expTargetAlgorObjectList");
    auto params = intListAt(map, "expTargetAlgorEffectNum");
    auto mins = realListAt(map, "expTargetAlgorMin");
    auto maxs = realListAt(map, "expTargetAlgorMax");
    if (!objects || !params || !mins || !maxs) return std::nullopt;
    const std::size_t n = objects->size();
    // All four lists describe the same targets entry by entry, so their lengths must agree; a
    // length of nine is not required here.
    if (params->size() != n || mins->size() != n || maxs->size() != n) return std::nullopt;
    e.expTargetAlgorObjectList = std::move(*objects);
    e.expTargetAlgorEffectNum = std::move(*params);
    e.expTargetAlgorMin = std::move(*mins);
    e.expTargetAlgorMax = std::move(*maxs);
    return e;
}
std::optional<RvModelPresetExp> RvModelPresetExp::fromJson(const QString& text) {
    return partFromJson<RvModelPresetExp>(text);
}

// Reals are compared through sameReals, so NaN entries (null in the JSON form) count as equal.
bool RvModelPresetExp::operator==(const RvModelPresetExp& o) const {
    return expABMode == o.expABMode && expTargetAlgorObjectList == o.expTargetAlgorObjectList &&
           expTargetAlgorEffectNum == o.expTargetAlgorEffectNum &&
           sameReals(expTargetAlgorMin, o.expTargetAlgorMin) &&
           sameReals(expTargetAlgorMax, o.expTargetAlgorMax);
}

// --- CTRL switches

bool RvModelPresetCtrl::read(ByteSpan payload, const PresetDimensions& dims) {
    // C LED bytes, then C x N target bytes; with C = 2 and N = 8 that is 2 + 16 = 18 bytes.
    const std::size_t C = count(dims.ctrlCount), N = count(dims.slotCount);
    ReplyReader r(payload);
    auto leds = r.u8List(C);
    auto targets = r.u8List(C * N);
    if (!r.ok()) return false;
    ctrlLED = std::move(*leds);
    ctrlTargetSlot = std::move(*targets);
    return true;
}

OrderedJson RvModelPresetCtrl::toMap() const {
    return {{"ctrlLED", ctrlLED}, {"ctrlTargetSlot", ctrlTargetSlot}};
}
QString RvModelPresetCtrl::toJson() const {
    return dump(toMap());
}

std::optional<RvModelPresetCtrl> RvModelPresetCtrl::fromMap(const OrderedJson& map) {
    auto leds = intListAt(map, "ctrlLED");
    auto targets = intListAt(map, "ctrlTargetSlot");
    // Unlike the other parts, the two lists are not checked against each other or against any
    // dimension.
    if (!leds || !targets) return std::nullopt;
    return RvModelPresetCtrl{std::move(*leds), std::move(*targets)};
}
std::optional<RvModelPresetCtrl> RvModelPresetCtrl::fromJson(const QString& text) {
    return partFromJson<RvModelPresetCtrl>(text);
}

// Only the length is checked: the chunk must hold the eight bytes of its layout, and none of them
// is stored.
bool RvModelPresetVersionInfo::read(ByteSpan payload) {
    return payload.size() >= 8;
}
