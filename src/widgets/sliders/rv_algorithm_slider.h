#pragma once

#include "widgets/controls/wheel_notches.h"

#include <QWidget>

#include <functional>

class QLabel;
class FilteredLineEdit;
class AlgorithmTrack;

// The row that edits one effect parameter: its name, a slider and a value field that shows the
// value as the pedal shows it and takes a typed value. It works on raw values and reports each
// change the user makes with `changed`; its owner sends it. The owner updates the row in place
// with `apply`, which never reports.
class RvAlgorithmSlider : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title;
        double min = 0;
        double max = 1;
        double value = 0;
        double step = 1;
        QString conversionCode;
        QString moduleName;
    };

    explicit RvAlgorithmSlider(const Config& config, QWidget* parent = nullptr);

    // Takes the owner's configuration. The value is left alone while the user drags, and the
    // field's text while the user types; the last value given during a drag is shown when the
    // user lets go, unless the user sent one after it.
    void apply(const Config& config);

    // Forgets text the user typed and has not committed, and shows the value again. The owner
    // calls it when what the slider shows now belongs to another target than the text was typed
    // for (another preset, module or parameter).
    void dropTypedText();
    // Asked when typed text is committed: when it answers false the target went meanwhile, so
    // the text is dropped as above and nothing is reported.
    void setTypedTargetCheck(std::function<bool()> stands) {
        typedTargetStands_ = std::move(stands);
    }

    double value() const { return value_; }
    const Config& config() const { return config_; }
    int precision() const { return precision_; }
    QString displayText(double value) const;
    bool isDragging() const;
    FilteredLineEdit* valueField() const { return field_; }
    QWidget* slider() const;

    // Slider divisions for a range and step: 1 to 11 snap, 0 is continuous.
    static int divisionsFor(double min, double max, double step);
    // The value after one wheel notch; x is +120 for a notch up, -120 down.
    static double wheelNotch(double value, double min, double max, double step, double x);

signals:
    void changed(double value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void onDragStarted();
    void onPosition(double position);
    void onCommitted();
    double guarded(double value) const;
    void showValue();

    Config config_;
    int precision_ = -1;
    double value_ = 0;
    WheelNotches notches_;
    QLabel* title_ = nullptr;
    AlgorithmTrack* track_ = nullptr;
    FilteredLineEdit* field_ = nullptr;
    std::function<bool()> typedTargetStands_;
};
