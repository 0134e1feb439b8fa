#pragma once

#include "widgets/sliders/rv_slider.h"

#include <QWidget>

class DropdownSearch;
class QLabel;

// One column of the Knob and expression tabs: a title over a thin line, then the rows
// "Module n", "Effect n" and "Para n", and for an expression target the rows "Min n" and
// "Max n". It shows what its owner gives it and reports what the user chose; it never changes
// what it shows by itself, beyond the drop-down showing the user's choice until the next update.
class TargetColumn : public QWidget {
    Q_OBJECT
public:
    TargetColumn(int number, bool withRange, QWidget* parent = nullptr);

    struct Shown {
        QString title;
        QStringList modules;
        int moduleIndex = 0;
        QString effectName;
        QStringList paras;
        int paraIndex = 0;
        bool rangeRows = false;
        RvSlider::Config min, max;
    };
    // Updates the controls in place; a slider the user is dragging keeps its value.
    void showColumn(const Shown& shown);
    // The catalogue is not read yet: an empty column.
    void showEmpty();

    DropdownSearch* moduleField() const { return module_; }
    DropdownSearch* paraField() const { return para_; }
    RvSlider* minSlider() const { return min_; }
    RvSlider* maxSlider() const { return max_; }
    QLabel* effectLabel() const { return effect_; }
    QWidget* rangeRows() const { return rangeRows_; }
    QWidget* content() const { return content_; }

signals:
    void moduleChosen(int index);
    void paraChosen(int index);
    void minMoved(double value);
    void maxMoved(double value);

private:
    QWidget* row(QWidget* parent, const char* word, QLabel** label, QWidget* control);

    const int number_;
    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* moduleLabel_ = nullptr;
    QLabel* effectLabel_ = nullptr;
    QLabel* paraLabel_ = nullptr;
    QLabel* minLabel_ = nullptr;
    QLabel* maxLabel_ = nullptr;
    DropdownSearch* module_ = nullptr;
    QLabel* effect_ = nullptr;
    DropdownSearch* para_ = nullptr;
    QWidget* rangeRows_ = nullptr;
    RvSlider* min_ = nullptr;
    RvSlider* max_ = nullptr;
};
