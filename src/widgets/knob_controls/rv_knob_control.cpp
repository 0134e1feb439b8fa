#include "widgets/knob_controls/rv_knob_control.h"

#include "common/common/rv_progress_color.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_dimensions.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/sliders/slider_row.h"
#include "widgets/switch_button/switch_button.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

RvKnobControl::Kind kindOf(const RvKnobModel& knob) {
    if (knob.isSwitch()) return RvKnobControl::Kind::Switch;
    if (knob.isDropDown()) return RvKnobControl::Kind::DropDown;
    return RvKnobControl::Kind::Slider;
}

SwitchButton::Config switchConfig(const RvKnobModel& knob, double shown) {
    const RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    const QPixmap off = assetPixmap(RvModelManagerCenter::switchOffPicture());
    return {assetPixmap(catalogue.switchOnPicture(knob)),
            off,
            off,
            knob.name,
            std::isfinite(shown) && std::trunc(shown) == 1.0,
            SharedTextSize::of(14)};
}

DropdownSearch::Config dropdownConfig(const RvKnobModel& knob, double shown) {
    DropdownSearch::Config c;
    c.buttonPicture = DropdownSearchIcon();
    c.items = knob.valueTexts();
    c.itemStyle = {QColor(0xFFCECECEu), 14};
    c.selectedItem = knob.valueText(shown);
    const QList<QColor> colours = progressColours(knob.moduleName);
    c.dfTextStyle = {colours.isEmpty() ? QColor(0xFFCCCCCCu) : colours.last(),
                     SharedTextSize::of(14)};
    c.maxHeight = 140;
    return c;
}

RvAlgorithmSlider::Config sliderConfig(const RvKnobModel& knob, double shown) {
    return {knob.name, knob.min, knob.max, shown, knob.step, knob.codeing, knob.moduleName};
}

// Where the knob's changes go now; nothing without a device model.
RvKnobTarget liveTarget() {
    return RvModelPresetControl::hasInstance() ? RvModelPresetControl::sharedInstance().knobTarget()
                                               : RvKnobTarget{};
}

}  // namespace

double RvKnobControl::shownValue(const RvKnobModel& knob, int slotId, int fxid) {
    if (!RvModelPresetControl::hasInstance()) return knob.value;
    const auto preset = RvModelPresetControl::sharedInstance().currentPreset;
    if (!preset) return knob.value;
    if (RvModelManagerCenter::sharedInstance().getKnobIndex(knob.categoryPosition, fxid, knob.ID) <
        0)
        return knob.value;
    if (slotId < 0 || slotId >= presetSlotCount()) return -1;
    const std::vector<double>& params = preset->scene.params;
    const long long at = (long long)slotId * presetParamCount() + knob.ID;
    // A preset shorter than its dimensions shows the knob's own value rather than reading past it.
    if (knob.ID < 0 || at >= (long long)params.size()) return knob.value;
    return params[std::size_t(at)];
}

RvKnobControl::RvKnobControl(RvKnobModelPtr knob, int slotId, int fxid, QWidget* parent)
    : QWidget(parent), knob_(std::move(knob)), kind_(kindOf(*knob_)), target_(liveTarget()) {
    build(shownValue(*knob_, slotId, fxid));
}

void RvKnobControl::build(double shown) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The change actions hold the knob, not this control: a rebuilt page never sends twice.
    const std::weak_ptr<RvKnobModel> weak = knob_;
    switch (kind_) {
        case Kind::Switch:
            switch_ = new SwitchButton(switchConfig(*knob_, shown), this);
            connect(switch_, &SwitchButton::changed, this, [weak](bool on) {
                if (auto k = weak.lock(); k && k->onChanged) k->onChanged(RvKnobValue(on));
            });
            row->addWidget(switch_, 0, Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case Kind::DropDown: {
            QLabel* title = makeRowTitle(this, 88, SharedTextSize::of(14));
            setElidedTitle(title, knob_->name);
            auto* box = new QWidget(this);
            box->setFixedSize(120, 30);
            box->setObjectName(QStringLiteral("knobDropdownBox"));
            box->setStyleSheet(
                QStringLiteral("#knobDropdownBox { background: #2B2C2E; border-radius: 2px; }"));
            box->setAttribute(Qt::WA_StyledBackground);
            dropdown_ = new DropdownSearch(dropdownConfig(*knob_, shown), box);
            dropdown_->setGeometry(box->rect());
            connect(dropdown_, &DropdownSearch::changed, this,
                    [this, weak](int index, const QString&) {
                        auto k = weak.lock();
                        // A list opened for another preset or module chooses nothing for this one.
                        if (!k || !k->onChanged || liveTarget() != target_) return;
                        // Entry k stands for min + k: the value sent is the entry chosen.
                        k->onChanged(RvKnobValue(roundedTo(k->min + index, k->precision())));
                    });
            row->addWidget(title, 0, Qt::AlignVCenter);
            row->addWidget(box, 0, Qt::AlignVCenter);
            row->addStretch(1);
            break;
        }
        case Kind::Slider:
            slider_ = new RvAlgorithmSlider(sliderConfig(*knob_, shown), this);
            // The panel that shows another module or preset updates or rebuilds a turn later;
            // a value committed in between (or by the focus leaving a control being taken
            // down) would go to whatever is selected by then.
            slider_->setTypedTargetCheck([this] { return liveTarget() == target_; });
            connect(slider_, &RvAlgorithmSlider::changed, this, [weak](double value) {
                if (auto k = weak.lock(); k && k->onChanged) k->onChanged(RvKnobValue(value));
            });
            row->addWidget(slider_);
            break;
    }
}

void RvKnobControl::refresh(int slotId, int fxid) {
    if (const RvKnobTarget now = liveTarget(); now != target_) {
        // Another preset, or another module in the slot shown: what was typed, or a list opened,
        // is not for it.
        if (slider_) slider_->dropTypedText();
        if (dropdown_) dropdown_->closeDropDownSearch();
        target_ = now;
    }
    const double shown = shownValue(*knob_, slotId, fxid);
    if (switch_) switch_->apply(switchConfig(*knob_, shown));
    if (dropdown_) dropdown_->apply(dropdownConfig(*knob_, shown));
    if (slider_) slider_->apply(sliderConfig(*knob_, shown));
}

RvKnobControl* getKnobWidget(const RvKnobModelPtr& knob, int slotId, int fxid, QWidget* parent) {
    return knob ? new RvKnobControl(knob, slotId, fxid, parent) : nullptr;
}
