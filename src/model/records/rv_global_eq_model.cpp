/*
 * Holds the global equaliser record and moves it between the pedal's wire form and JSON. The
 * kRealFields table ties each real member to its JSON key and its wire value number, so
 * setEQValue, eqValue, toMap and fromMap all go through it, while the two integer fields are
 * handled by hand. Reading the values reply stores each value by position and then asks the pedal
 * for the overall switch, whose answer comes back through readSwitchReply. The one shared instance
 * lives in a function-local static until dropSharedInstance.
 */
#include "model/records/rv_global_eq_model.h"

#include "model/records/json_values.h"
#include "model/records/record_sender.h"

#include <QDebug>

#include <array>

namespace {

using Json = nlohmann::ordered_json;
using RealField = double RvGlobalEQModel::*;

std::shared_ptr<RvGlobalEQModel>& sharedSlot() {
    static std::shared_ptr<RvGlobalEQModel> instance;
    return instance;
}

struct EqField {
    const char* key;
    RealField field;
    int valueNumber;
};

// The 23 real fields in JSON order with their value numbers on the wire. Within a band the
// frequency comes before Q, and Q before gain.
const std::array<EqField, 23> kRealFields{{
    {"globalEQVolume", &RvGlobalEQModel::globalEQVolume, 30},
    {"globalEQLowCutSwitch", &RvGlobalEQModel::globalEQLowCutSwitch, 0},
    {"globalEQLowCutFreq", &RvGlobalEQModel::globalEQLowCutFreq, 1},
    {"globalEQLowCutQ", &RvGlobalEQModel::globalEQLowCutQ, 2},
    {"globalEQBand1Switch", &RvGlobalEQModel::globalEQBand1Switch, 7},
    {"globalEQBand1Freq", &RvGlobalEQModel::globalEQBand1Freq, 8},
    {"globalEQBand1Q", &RvGlobalEQModel::globalEQBand1Q, 9},
    {"globalEQBand1Gain", &RvGlobalEQModel::globalEQBand1Gain, 10},
    {"globalEQBand2Switch", &RvGlobalEQModel::globalEQBand2Switch, 11},
    {"globalEQBand2Freq", &RvGlobalEQModel::globalEQBand2Freq, 12},
    {"globalEQBand2Q", &RvGlobalEQModel::globalEQBand2Q, 13},
    {"globalEQBand2Gain", &RvGlobalEQModel::globalEQBand2Gain, 14},
    {"globalEQBand3Switch", &RvGlobalEQModel::globalEQBand3Switch, 15},
    {"globalEQBand3Freq", &RvGlobalEQModel::globalEQBand3Freq, 16},
    {"globalEQBand3Q", &RvGlobalEQModel::globalEQBand3Q, 17},
    {"globalEQBand3Gain", &RvGlobalEQModel::globalEQBand3Gain, 18},
    {"globalEQBand4Switch", &RvGlobalEQModel::globalEQBand4Switch, 19},
    {"globalEQBand4Freq", &RvGlobalEQModel::globalEQBand4Freq, 20},
    {"globalEQBand4Q", &RvGlobalEQModel::globalEQBand4Q, 21},
    {"globalEQBand4Gain", &RvGlobalEQModel::globalEQBand4Gain, 22},
    {"globalEQHighCutSwitch", &RvGlobalEQModel::globalEQHighCutSwitch, 27},
    {"globalEQHighCutFreq", &RvGlobalEQModel::globalEQHighCutFreq, 28},
    {"globalEQHighCutQ", &RvGlobalEQModel::globalEQHighCutQ, 29},
}};

// A linear search; a gap number (3..6, 23..26) or a number outside the table gives nullptr.
const EqField* fieldOfNumber(int valueNumber) {
    for (const EqField& f : kRealFields)
        if (f.valueNumber == valueNumber) return &f;
    return nullptr;
}

}  // namespace

std::shared_ptr<RvGlobalEQModel> RvGlobalEQModel::sharedInstance() {
    // Created lazily; after dropSharedInstance, the next call makes a fresh record with the
    // defaults.
    if (!sharedSlot()) sharedSlot() = std::make_shared<RvGlobalEQModel>();
    return sharedSlot();
}

void RvGlobalEQModel::dropSharedInstance() {
    sharedSlot().reset();
}

void RvGlobalEQModel::setEQValue(int valueNumber, double value, bool send) {
    if (const EqField* f = fieldOfNumber(valueNumber)) this->*(f->field) = value;
    if (send)
        recordSendMessage(kValueAddress, {{"type", RvMapDataEle::integer(valueNumber)},
                                          {"value", RvMapDataEle::real(value)}});
}

void RvGlobalEQModel::setEQSwitch(int value, bool send) {
    globalEQSwitch = value;
    if (send)
        recordSendMessage(kSwitchAddress, {{"type", RvMapDataEle::integer(kSwitchAddress)},
                                           {"value", RvMapDataEle::integer(value)}});
}

std::optional<double> RvGlobalEQModel::eqValue(int valueNumber) const {
    if (const EqField* f = fieldOfNumber(valueNumber)) return this->*(f->field);
    return std::nullopt;
}

int RvGlobalEQModel::readValuesReply(ByteSpan bytes) {
    ReplyReader r(bytes);
    int count = 0;
    while (r.remaining() >= 4) setEQValue(count++, *r.f32(), false);
    // The overall switch is not in the values; its answer comes with a notice of its own.
    requestSwitch();
    return count;
}

bool RvGlobalEQModel::readSwitchReply(ByteSpan bytes) {
    // Reading starts at offset 4, so bytes 0-3 are passed over.
    ReplyReader r(bytes, 4);
    auto value = r.int4();
    if (!value) {
        qDebug() << "eq switch: reply too short," << bytes.size() << "bytes";
        return false;
    }
    setEQSwitch(*value, false);
    return true;
}

bool RvGlobalEQModel::readValueReply(ByteSpan bytes) {
    ReplyReader r(bytes);
    auto number = r.int4();
    auto value = r.f32();
    // Both reads are made before the check; a failed int4 makes f32 fail too, so nothing is stored
    // unless all 8 bytes are there.
    if (!r.ok()) {
        qDebug() << "eq value: reply too short," << bytes.size() << "bytes";
        return false;
    }
    qDebug() << "eq 单数据";
    // The value bytes are also logged as an integer; they are known to be present since r.ok()
    // held.
    qDebug() << "int:" << *RvBaseDefine::CoverCharListToInt(bytes.subspan(4), 4)
             << "---float:" << *value;
    // Stored with send false, so a reply is never written back to the pedal.
    setEQValue(*number, *value, false);
    return true;
}

bool RvGlobalEQModel::requestSwitch() {
    return recordRequestMessage(kSwitchAddress,
                                RvParamMap{{"type", RvMapDataEle::integer(kSwitchAddress)}});
}

Json RvGlobalEQModel::toMap() const {
    Json map = Json::object();
    map["globalEQSwitch"] = globalEQSwitch;
    map["globalEQOutput"] = globalEQOutput;
    // json_values::real writes a non-finite value as null.
    for (const EqField& f : kRealFields) map[f.key] = json_values::real(this->*(f.field));
    return map;
}

QString RvGlobalEQModel::toJson() const {
    return json_values::dump(toMap());
}

std::optional<RvGlobalEQModel> RvGlobalEQModel::fromMap(const Json& map) {
    RvGlobalEQModel eq;
    auto eqSwitch = json_values::intAt(map, "globalEQSwitch");
    auto output = json_values::intAt(map, "globalEQOutput");
    // Either integer missing or of another kind refuses the whole form.
    if (!eqSwitch || !output) return std::nullopt;
    eq.globalEQSwitch = *eqSwitch;
    eq.globalEQOutput = *output;
    for (const EqField& f : kRealFields) {
        auto v = json_values::realAt(map, f.key);
        // One missing real refuses the whole form; no partly filled record is returned.
        if (!v) return std::nullopt;
        eq.*(f.field) = *v;
    }
    return eq;
}

std::optional<RvGlobalEQModel> RvGlobalEQModel::fromJson(const QString& text) {
    auto map = json_values::parseObject(text);
    return map ? fromMap(*map) : std::nullopt;
}
