// The texts the main window and its settings windows exchange: the creation text of each kind
// and the device handle.

#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/device_handle_text.h"
#include "multi_window/window_creation_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::string creationText(WindowKey key, const nlohmann::ordered_json& data) {
    return window_creation_text::build(WindowInfo::forKey(key), data).toStdString();
}

}  // namespace

TEST(CreationText, GlobalEqCarriesTheEqualiserTextAsAJsonString) {
    RvGlobalEQModel eq;
    eq.globalEQBand2Gain = -4.5;
    const std::string text = creationText(WindowKey::globalEQ, eq.toJson().toStdString());
    EXPECT_EQ(
        text,
        R"x({"key":"WindowKey.globalEQ","size":"Size(700.0, 664.0)","title":"Global EQ","data":"{\"g)x"
        R"x(lobalEQSwitch\":0,\"globalEQOutput\":0,\"globalEQVolume\":0.0,\"globalEQLowCutSwitch\":1)x"
        R"x(.0,\"globalEQLowCutFreq\":20.0,\"globalEQLowCutQ\":0.7,\"globalEQBand1Switch\":1.0,\"glo)x"
        R"x(balEQBand1Freq\":100.0,\"globalEQBand1Q\":0.7,\"globalEQBand1Gain\":0.0,\"globalEQBand2S)x"
        R"x(witch\":1.0,\"globalEQBand2Freq\":500.0,\"globalEQBand2Q\":0.7,\"globalEQBand2Gain\":-4.)x"
        R"x(5,\"globalEQBand3Switch\":1.0,\"globalEQBand3Freq\":1600.0,\"globalEQBand3Q\":0.7,\"glob)x"
        R"x(alEQBand3Gain\":0.0,\"globalEQBand4Switch\":1.0,\"globalEQBand4Freq\":5000.0,\"globalEQB)x"
        R"x(and4Q\":0.7,\"globalEQBand4Gain\":0.0,\"globalEQHighCutSwitch\":1.0,\"globalEQHighCutFre)x"
        R"x(q\":20000.0,\"globalEQHighCutQ\":0.7}"})x");
    // The text inside "data" gives the record back.
    const auto data = nlohmann::ordered_json::parse(text)["data"].get<std::string>();
    // Reading "data" back as a string and passing it to fromJson checks that the escaping gives a
    // record equal to the one sent, the -4.5 included.
    EXPECT_EQ(RvGlobalEQModel::fromJson(QString::fromStdString(data)), eq);
}

// The cases pass an object, null and a string as data, showing how build places each: an object
// goes in as it is, null stays null, and a string is quoted with its inner quotes escaped. Each
// kind also carries its own size and title.
TEST(CreationText, EachKindWithItsSizeTitleAndData) {
    const nlohmann::ordered_json parts = GlobalDataStruct().toJson();
    struct Case {
        WindowKey key;
        nlohmann::ordered_json data;
        std::string expected;
    };
    // The globalSettings case builds its expected text from parts.dump(), so it checks that the
    // object lands unchanged rather than checking each of its fields.
    const Case cases[] = {
        {WindowKey::globalSettings, parts,
         R"x({"key":"WindowKey.globalSettings","size":"Size(680.0, 880.0)",)x"
         R"x("title":"Global Settings","data":)x" +
             parts.dump() + "}"},
        {WindowKey::globalFW, nullptr,
         R"x({"key":"WindowKey.globalFW","size":"Size(680.0, 570.0)","title":"Firmware Update",)x"
         R"x("data":null})x"},
        {WindowKey::patchSettings, "{\"qKnob\":1}",
         R"x({"key":"WindowKey.patchSettings","size":"Size(740.0, 540.0)",)x"
         R"x("title":"Preset Settings","data":"{\"qKnob\":1}"})x"},
        {WindowKey::globalAbout, nullptr,
         R"x({"key":"WindowKey.globalAbout","size":"Size(600.0, 430.0)","title":"About",)x"
         R"x("data":null})x"},
    };
    for (const Case& c : cases) EXPECT_EQ(creationText(c.key, c.data), c.expected);
    ASSERT_TRUE(parts.is_object());
}

// Each handle prints as lower-case hex with no prefix and no leading zeros, and parsing that text
// gives the same pointer back.
TEST(DeviceHandleText, LowerCaseHexWithoutLeadingZerosBothWays) {
    const std::pair<std::uintptr_t, const char*> handles[] = {
        {0x1, "1"}, {0xdeadbeef, "deadbeef"}, {0x7fffffffffffffff, "7fffffffffffffff"}};
    for (const auto& [value, text] : handles) {
        void* handle = reinterpret_cast<void*>(value);
        EXPECT_EQ(deviceHandleText(handle).toStdString(), text);
        EXPECT_EQ(parseDeviceHandleText(QString::fromLatin1(text)), handle);
    }
    // Each of these must parse to a null handle: empty, zero at any width, non-hex text, a sign, a
    // 0x prefix, a leading space, and 17 digits, one more than a 64-bit value can hold.
    for (const char* refused : {"", "0", "000", "xyz", "-1", "0x1", " 1", "12345678901234567"})
        EXPECT_FALSE(parseDeviceHandleText(QString::fromLatin1(refused))) << refused;
}
