#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class DropdownSearch;
class QLabel;
class QPushButton;
class RvModelPreset;

// A footswitch function field: a drop-down of the offered functions with the LED dot of the
// stored function over its left end.
class FootswitchFunctionField : public QWidget {
    Q_OBJECT
public:
    explicit FootswitchFunctionField(int width, QWidget* parent = nullptr);
    // Shows the function with that number ("error" for a number the pedal has no name for).
    void showFunction(int number);
    DropdownSearch* field() const { return field_; }
    // The dot's fill; invalid when the function has no LED colour.
    QColor dotColour() const { return dot_; }
    QString shownName() const { return name_; }

signals:
    // The function number the user chose.
    void chosen(int number);

private:
    DropdownSearch* field_;
    QWidget* dotStrip_;
    QColor dot_;
    QString name_;
};

// The "Footswitch" tab: the tap and hold functions of footswitches A to D, the tap functions
// of the pairs A+B, B+C and C+D, and "Reset", which asks first. Each choice is sent to the
// pedal; the tab shows it once the pedal's answer has come back.
class FootswitchContent : public QWidget {
    Q_OBJECT
public:
    explicit FootswitchContent(QWidget* parent = nullptr);

    void setRecord(const RvModelPreset& preset);

    FootswitchFunctionField* tapField(int fs) const { return tap_[fs]; }
    FootswitchFunctionField* holdField(int fs) const { return hold_[fs]; }
    FootswitchFunctionField* comboField(int pair) const { return combo_[pair]; }
    QPushButton* resetButton() const { return reset_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void askReset();

    std::array<FootswitchFunctionField*, 4> tap_{};
    std::array<FootswitchFunctionField*, 4> hold_{};
    std::array<FootswitchFunctionField*, 3> combo_{};
    QLabel* tapLabel_ = nullptr;
    QLabel* holdLabel_ = nullptr;
    QLabel* comboLabel_ = nullptr;
    QLabel* comboTapLabel_ = nullptr;
    QPushButton* reset_ = nullptr;
};
