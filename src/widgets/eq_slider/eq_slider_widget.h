#pragma once

#include "widgets/controls/wheel_notches.h"
#include "widgets/eq_slider/eq_slider_alignment.h"

#include <QColor>
#include <QWidget>

#include <optional>

class FilteredLineEdit;
class EqSliderTrack;

// A real-valued slider joined to a field that shows the value through a conversion code and
// takes a typed value: the equaliser's stage and volume sliders. In progress form it is a
// bordered bar without thumb that shows a value the user cannot change (a percentage, with the
// symbol "%").
//
// The user's changes come out as `changed` (every drag step, repeated values included, a wheel
// notch, and every time the field is left); `pointer` tells when a pointer goes down on the
// slider and up again. The owner updates the control in place with `apply`, which never
// reports: a value the user is dragging, and text the user is typing, stay. The last value
// given during a drag is shown when the user lets go, unless the user sent one after it.
//
// The control is `width` wide and at least `height` high, taller when its slider, gap and field
// need more; the parts are centred in it.
class EQSliderWidget : public QWidget {
    Q_OBJECT
public:
    struct Config {
        EQSliderAlignment alignment = EQSliderAlignment::UpAndDown;
        QColor backgroundColor = QColor(0xFF333333u);  // the inactive part of the track
        QString conversionCode;
        double width = 80;
        double height = 34;
        int index = 0;  // handed back with `pointer`
        double min = 0;
        double max = 100;
        double step = 1;  // its decimals are the decimals kept
        double fontSize = 12;
        double value = 0;
        bool enabled = true;  // with `operation`, allows drags; alone, allows typing
        bool isProgress = false;
        QColor lineColor = QColor(0xFF303030u);  // progress form: border and filled part
        bool operation = true;  // with `enabled`, allows drags; alone, allows typing; text colour
        double sizeBoxHeight = 0;  // gap between slider and field
        QString symbol;            // appended to the shown value
    };

    explicit EQSliderWidget(const Config& config, QWidget* parent = nullptr);

    void apply(const Config& config);

    double value() const { return value_; }
    const Config& config() const { return config_; }
    int precision() const { return precision_; }
    bool canDrag() const;
    bool canType() const;
    bool isDragging() const { return dragging_; }
    FilteredLineEdit* valueField() const { return field_; }
    QWidget* slider() const;
    // The shown text of a value, symbol included.
    QString displayText(double value) const;

    // The stored value for a drag to `position`: clamped, then rounded to the decimals.
    static double dragValue(double position, double min, double max, int precision);
    // The stored value for a typed number: rounded inside the range, else the end it passed.
    static double typedValue(double number, double min, double max, int precision);
    // How many characters the user may type: max written with its fraction ("20000.0": 7).
    static int inputLength(double max);

signals:
    void changed(double value);
    void pointer(bool down, double value, int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layOut();
    void showValue();
    void onPressed();
    void onPosition(double position);
    void onReleased();
    void onCommitted();

    Config config_;
    int precision_ = -1;
    double value_ = 0;
    bool dragging_ = false;
    WheelNotches notches_;
    EqSliderTrack* track_ = nullptr;
    FilteredLineEdit* field_ = nullptr;
};
