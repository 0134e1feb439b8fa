#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

// What a knob's control reports: yes or no from a switch, a real from a slider or drop-down.
using RvKnobValue = std::variant<bool, double>;

// One parameter of a model, as the catalogue file describes it. The current range and code can
// be re-ranged to note values by the model's sync switch; the saved ones are the file's.
class RvKnobModel {
public:
    QString name;
    QString moduleName;        // the name of the category the knob was read in
    int categoryPosition = 0;  // that category's place in the file (the control's module number)
    int position = 0;          // place in the model's knob list: the parameter index a change sends
    int ID = 0;                // parameter number within the slot's block of preset parameters

    double value = 0;
    double min = 0;
    double max = 0;
    double step = 1;
    QString codeing;  // conversion code of the value texts

    double savedValue = 0;
    double savedMin = 0;
    double savedMax = 0;
    double savedStep = 1;
    QString savedCodeing;

    int widgetType = 0;  // 1 switch, 2 drop-down, anything else slider
    // As read ("Sync", -2 when absent); after pairing a sync switch holds its partner's
    // position and the partner holds -1.
    int sync = -2;
    bool paired = false;

    // The change action: sends the new value for this knob's position (and, for a switch,
    // re-ranges its sync partner). Set by the catalogue when the knob is read.
    std::function<void(const RvKnobValue&)> onChanged;

    bool isSwitch() const { return widgetType == 1; }
    bool isDropDown() const { return widgetType == 2; }
    // A switch shows on when the integer part of its value is 1: 1.0 and 1.7 are on, 0.9 and
    // 2.0 off.
    static bool switchShowsOn(double value);

    // The step as the controls write it for `getValuePrecision` ("1.0", "0.5", ...).
    QString stepText() const;
    // Decimals of the value texts, from the step.
    int precision() const;
    // The value text of `raw` by the knob's current code and precision.
    QString valueText(double raw) const;
    // The drop-down's item texts: for k = 0 up to trunc(max) - trunc(min), the text of k + min.
    // Empty when max lies below min.
    QStringList valueTexts() const;
    // The value that a chosen or typed text stands for, rounded to the step's decimals.
    double valueOfText(const QString& text) const;

    // The eleven note divisions (0 to 10, "1/4" selected) that a sync switch turns on.
    static constexpr double kNoteDivisionMin = 0;
    static constexpr double kNoteDivisionMax = 10;
    void setNoteDivisionRange();
    // Back to the code, range, step and value read from the file.
    void restoreSavedRange();
};
