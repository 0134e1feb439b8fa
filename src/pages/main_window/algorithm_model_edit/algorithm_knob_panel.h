#pragma once

#include "model/catalogue/rv_algorithm_model.h"

#include <QList>
#include <QScrollArea>

class QLabel;
class QPushButton;
class QVBoxLayout;
class RvKnobControl;

// The right part of the model editor: for the IR category the "Import IR" button, then the
// shown model's description and one control per knob, in a scrolling column.
//
// `present` updates in place: while the same model record is shown the knob controls stay and
// only take the preset's values (a control the user is dragging or typing in keeps its own),
// so an echo from the pedal never interrupts the user. Another model makes new controls.
class RvAlgorithmKnobPanel : public QScrollArea {
    Q_OBJECT
public:
    struct Shown {
        int moduleId = 0;
        int fxid = -1;
        int listIndex = 0;
        int slotId = -1;            // the slot the knobs show and change
        RvAlgorithmModelPtr model;  // none when the catalogue lacks (moduleId, fxid)
        bool chinese = false;       // the description in Chinese
    };

    explicit RvAlgorithmKnobPanel(QWidget* parent = nullptr);

    void present(const Shown& shown);

    QPushButton* importIrButton() const { return importIr_; }
    QLabel* descriptionLabel() const { return description_; }
    const QList<RvKnobControl*>& knobControls() const { return controls_; }
    // How many times the knob controls were made anew; the same count means updated in place.
    int controlGeneration() const { return generation_; }

    // The module number of the IR category, whose editor offers "Import IR".
    static constexpr int irModule = 6;

signals:
    void importIrRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void rebuildControls(const Shown& shown);

    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* irRow_ = nullptr;
    QPushButton* importIr_ = nullptr;
    QLabel* description_ = nullptr;
    QList<RvKnobControl*> controls_;
    RvAlgorithmModelPtr controlsModel_;
    int generation_ = 0;
};
