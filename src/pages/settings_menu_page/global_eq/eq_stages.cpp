/*
 * Holds the single table of the six equaliser stages and the conversions between a stage's values
 * and the place of its drag point. The table is built on the first call and returned by reference,
 * so every caller sees the same entries in stage order. The mapping functions are pure and work
 * both ways; the reverse ones clamp to the range a drag may set.
 */
#include "pages/settings_menu_page/global_eq/eq_stages.h"

#include "model/records/rv_global_eq_model.h"

#include <algorithm>
#include <cmath>

namespace {

using M = RvGlobalEQModel;

}  // namespace

const std::array<EqStage, 6>& eqStages() {
    // The four bands share their frequency range and code and differ only in member pointers and
    // value numbers, each band's numbers running frequency, Q, gain in a row (8, 9, 10 for band
    // 1).
    static const std::array<EqStage, 6> stages{{
        {"Low Cut", &M::globalEQLowCutSwitch, &M::globalEQLowCutFreq, nullptr, 1, std::nullopt,
         std::nullopt, 19, 20000, "ValToStr_022",
         "assets/image/global/settings_eq_btn_low_nor.png"},
        {"Band 1", &M::globalEQBand1Switch, &M::globalEQBand1Freq, &M::globalEQBand1Gain, 8, 9, 10,
         20, 20000, "ValToStr_072", "assets/image/global/settings_eq_btn_1_nor.png"},
        {"Band 2", &M::globalEQBand2Switch, &M::globalEQBand2Freq, &M::globalEQBand2Gain, 12, 13,
         14, 20, 20000, "ValToStr_072", "assets/image/global/settings_eq_btn_2_nor.png"},
        {"Band 3", &M::globalEQBand3Switch, &M::globalEQBand3Freq, &M::globalEQBand3Gain, 16, 17,
         18, 20, 20000, "ValToStr_072", "assets/image/global/settings_eq_btn_3_nor.png"},
        {"Band 4", &M::globalEQBand4Switch, &M::globalEQBand4Freq, &M::globalEQBand4Gain, 20, 21,
         22, 20, 20000, "ValToStr_072", "assets/image/global/settings_eq_btn_4_nor.png"},
        // The high cut's picture carries this name.
        {"High Cut", &M::globalEQHighCutSwitch, &M::globalEQHighCutFreq, nullptr, 28, std::nullopt,
         std::nullopt, 20, 20001, "ValToStr_023",
         "assets/image/global/settings_eq_btn_1_nor-1.png"},
    }};
    return stages;
}

bool EqStage::isOn(const RvGlobalEQModel& record) const {
    return record.*switchField == 1;
}

double EqPointMapping::xForFrequency(double hz) {
    if (!(hz > 0)) return 0;
    // Three decades span the width: 200 Hz gives log10(10) / 3 = 1/3, so x is about 201.7, and
    // 20000 Hz gives 605.2. The low cut's 19 ("Off") gives a negative log, which the max puts at
    // 0.
    const double x = std::log10(hz / 20) / 3 * kWidth;
    return std::isfinite(x) ? std::max(x, 0.0) : 0;
}

double EqPointMapping::yForGain(double db) {
    if (!std::isfinite(db)) return kHeight / 2;
    // The middle of the area is 0 dB: 0 dB gives 104, +20 dB gives 0 and -20 dB gives 208.
    return kHeight - (db + 20) / 40 * kHeight;
}

double EqPointMapping::frequencyForX(double x) {
    return std::clamp(20 * std::pow(10.0, 3 * x / kWidth), 20.0, 20000.0);
}

double EqPointMapping::gainForY(double y) {
    return std::clamp(20 - y / kHeight * 40, -20.0, 20.0);
}
