#pragma once

#include "model/catalogue/rv_algorithm_model.h"
#include "model/rv_model_preset_control.h"

#include <QWidget>

class DropdownSearch;
class RvAlgorithmSlider;
class SwitchButton;

// The editor control of one knob of a model, made by the knob's control kind: a switch, a
// drop-down of the knob's value texts, or a parameter slider. It shows the current preset's
// value of the knob in the given slot and hands each change the user makes to the knob's
// change action. The model editor updates it in place with `refresh`.
class RvKnobControl : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Switch, DropDown, Slider };

    RvKnobControl(RvKnobModelPtr knob, int slotId, int fxid, QWidget* parent = nullptr);

    // Shows the knob's range and code (a sync switch may have re-ranged it) and the current
    // preset's value anew. Reports nothing, and leaves alone a slider the user is dragging or
    // typing in, unless the knob's target is another one now: then the typed text is dropped
    // and an open list of values closes.
    void refresh(int slotId, int fxid);

    Kind kind() const { return kind_; }
    const RvKnobModelPtr& knob() const { return knob_; }
    SwitchButton* switchButton() const { return switch_; }
    DropdownSearch* dropdown() const { return dropdown_; }
    RvAlgorithmSlider* slider() const { return slider_; }

    // The value a knob shows: the current preset's parameter of the knob in slot `slotId`
    // when the catalogue knows the knob (-1 for a slot id outside the chain), else the
    // knob's own value.
    static double shownValue(const RvKnobModel& knob, int slotId, int fxid);

private:
    void build(double shown);

    RvKnobModelPtr knob_;
    Kind kind_;
    // The preset, slot and model whose knob the control shows, as of its last update. A value
    // typed for it is sent only while the knob's changes still go there.
    RvKnobTarget target_;
    SwitchButton* switch_ = nullptr;
    DropdownSearch* dropdown_ = nullptr;
    RvAlgorithmSlider* slider_ = nullptr;
};

// One control for a knob (the catalogue's knob control factory).
RvKnobControl* getKnobWidget(const RvKnobModelPtr& knob, int slotId, int fxid,
                             QWidget* parent = nullptr);
