/*
 * Checks the fixed tables and text converters that need no fixture: the bank-and-letter label of a
 * preset index, the footswitch function table in both directions, the ten style names, the
 * progress colours chosen by category, and the parsing of WindowKey text. Each test compares known
 * inputs with literal expected results, including out-of-range and unknown values.
 */
#include "common/common/rv_preset_number.h"
#include "common/common/rv_progress_color.h"
#include "common/common/window_key.h"
#include "common/style/rv_functions.h"

#include <gtest/gtest.h>

// Four presets per bank: index 39 is bank 39 / 4 + 1 = 10 and letter 39 % 4 = 3, which is D; any
// index outside 0 to 239 gives an empty label.
TEST(PresetNumber, LabelsBankAndLetter) {
    const std::pair<int, const char*> cases[] = {{0, "01-A"}, {3, "01-D"},  {4, "02-A"},
                                                 {5, "02-B"}, {39, "10-D"}, {239, "60-D"},
                                                 {-1, ""},    {240, ""}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(getPresetNumberWithIndex(index), QString(label)) << index;
}

TEST(FootswitchTable, KeepsTheMenuOrder) {
    QStringList names;
    for (const auto& [name, value] : kFSMapFunc) names << name;
    EXPECT_EQ(names.join('|'),
              "None|CTRL 1|CTRL 2|CTRL 3|CTRL 4|TapTempo|LOOPER|DRUM ON/OFF|Drum Preset-|"
              "Drum Preset+|TUNER|Exp 1 A/B|Preset-|Preset+");
}

// An unknown value gives "error" and an unknown name gives -2, so the closing loop checks that
// every table name survives a round trip.
TEST(FootswitchTable, LooksUpBothWays) {
    EXPECT_EQ(getFsFuncNameWithValue(8), "TapTempo");
    EXPECT_EQ(getFsFuncNameWithValue(19), "Drum Preset-");
    EXPECT_EQ(getFsFuncNameWithValue(0), "None");
    for (int unnamed : {9, 10, 13, 17, -1}) EXPECT_EQ(getFsFuncNameWithValue(unnamed), "error");
    EXPECT_EQ(getFsValueWithName("Exp 1 A/B"), 20);
    EXPECT_EQ(getFsValueWithName("Preset+"), 11);
    EXPECT_EQ(getFsValueWithName("Tuner"), -2);  // case matters
    EXPECT_EQ(getFsValueWithName(""), -2);
    for (const auto& [name, value] : kFSMapFunc)
        EXPECT_EQ(getFsFuncNameWithValue(getFsValueWithName(name)), QString(name));
}

TEST(StyleNames, TenStylesInOrder) {
    EXPECT_EQ(styleNameList().join(','),
              "Rock,Metal,Pop,Blues,Country,Jazz,Fusion,Folk,Funk,Acoustic");
}

// Category names must match exactly and by case; "amp", "Delay" and "" all fall back to the
// three-colour orange list.
TEST(ProgressColor, PairsByCategoryAndOrangeOtherwise) {
    using Colours = std::vector<std::uint32_t>;
    EXPECT_EQ(getProgressColor("AMP"), (Colours{0x804DE1FF, 0xFF4DE1FF}));
    EXPECT_EQ(getProgressColor("CAB"), getProgressColor("IR"));
    EXPECT_EQ(getProgressColor("FX LOOP"), (Colours{0x80C2EDF2, 0xFFC2EDF2}));
    EXPECT_EQ(getProgressColor("FXLOOP"), getProgressColor("FX LOOP"));
    EXPECT_EQ(getProgressColor("FXRTN"), getProgressColor("FX SND"));
    EXPECT_EQ(getProgressColor("DLY"), (Colours{0x806A4DFF, 0xFF6A4DFF}));
    const Colours orange{0xFFFFCC80, 0xFFFFE0B2, 0xFFFFB74D};
    EXPECT_EQ(getProgressColor("Delay"), orange);
    EXPECT_EQ(getProgressColor("amp"), orange);
    EXPECT_EQ(getProgressColor(""), orange);
}

// The part before the dot is not checked, so "Other." works as well as "WindowKey."; every key's
// own text reads back as that key.
TEST(WindowKeyText, ReadsWithOrWithoutThePrefix) {
    EXPECT_EQ(enumFromString("WindowKey.patchSettings"), WindowKey::patchSettings);
    EXPECT_EQ(enumFromString("globalEQ"), WindowKey::globalEQ);
    EXPECT_EQ(enumFromString("Other.globalHistory"), WindowKey::globalHistory);
    for (WindowKey key : kWindowKeys) EXPECT_EQ(enumFromString(windowKeyText(key)), key);
}

// On failure the error text lists every accepted value and the value given.
TEST(WindowKeyText, UnknownKindGivesNoneWithTheReason) {
    QString error;
    EXPECT_EQ(enumFromString("settings", &error), std::nullopt);
    EXPECT_EQ(error,
              QStringLiteral("string转枚举类型出现异常，values:[WindowKey.globalSettings, "
                             "WindowKey.globalEQ, WindowKey.globalFW, WindowKey.patchSettings, "
                             "WindowKey.globalAbout, WindowKey.globalHistory], value:settings"));
}
