#pragma once

#include "widgets/controls/wheel_notches.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class FilteredLineEdit;
class RvSliderTrack;

// A slider for whole-number settings (volumes, tempi, ranges) with an optional title and a value
// field. It reports each change the user makes with `changed`; its owner sends it. The owner
// updates it in place with `apply`, which never reports.
class RvSlider : public QWidget {
    Q_OBJECT
public:
    struct Config {
        double min = 0;
        double max = 100;
        double value = 0;
        std::optional<QString> title;
        std::optional<QColor> trackColor;
        QColor textColor = QColor(0xFFCCCCCCu);
        QString conversionCode;
    };

    // The round thumb; the track is as high as the row gives it, and needs at least this.
    static constexpr int kThumbDiameter = 20;

    explicit RvSlider(const Config& config, QWidget* parent = nullptr);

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
    QString displayText(double value) const;
    bool isDragging() const;
    FilteredLineEdit* valueField() const { return field_; }
    QWidget* slider() const;

    // One wheel notch up (+1) or down (-1): the value to report, or none when the value is at
    // that end already. Whole numbers where the range allows them, else the end of the range.
    static std::optional<double> wheelStep(double value, double min, double max, int direction);
    // Rounded to the nearest whole number, halves away from zero, when that lies in the range.
    static double wholeInRange(double value, double min, double max);

signals:
    void changed(double value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void onPosition(double position);
    void onCommitted();
    double guarded(double value) const;
    void showValue(bool plainNumber);

    Config config_;
    double value_ = 0;
    std::optional<double> lastDragReport_;
    WheelNotches notches_;
    QLabel* title_ = nullptr;
    RvSliderTrack* track_ = nullptr;
    FilteredLineEdit* field_ = nullptr;
    std::function<bool()> typedTargetStands_;
};
