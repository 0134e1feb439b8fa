#pragma once

// The main window of this process connected to a virtual pedal, with the model editor shown:
// what the editor tests, the screenshots and the benchmark share.

#include "support/pedal_process.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QTemporaryDir>

#include <memory>

class EffectController;
class MyApp;
class RvAlgorithmController;
class RvAlgorithmModelEdit;
class RvKnobControl;

class EditorFixture {
public:
    // Starts the pedal and the main window in `locale`; `ready()` tells whether the main layout
    // with the editor came up against the pedal.
    explicit EditorFixture(const QString& locale = QStringLiteral("en_US"));
    ~EditorFixture();

    bool ready() const { return ready_; }
    PedalProcess& pedal() { return *pedal_; }
    MyApp& app() { return *app_; }

    RvAlgorithmModelEdit* editor() const;
    static EffectController* chain();
    static RvAlgorithmController* algorithm();

    // The pedal's edit buffer (its current preset) from its state file.
    nlohmann::json pedalEdit() const;
    // The pedal's parameters of a slot.
    std::vector<double> pedalParams(int slot) const;
    int pedalFxid(int slot) const;
    // Slot ids of the pedal's chain, in chain order.
    std::vector<int> pedalSequence() const;

    // The first chain position holding a module of that number; -1 when none.
    static int positionOfModule(int module);
    static int slotAt(int position);
    // Selects a chain position and waits until the editor shows it.
    bool select(int position);
    // Runs the event loop until `done` or `ms` passed.
    static bool waitUntil(const std::function<bool()>& done, int ms = 10000);
    // The editor's knob control for the knob at that place of the shown model.
    RvKnobControl* knob(int position) const;

private:
    QTemporaryDir settingsDir_;
    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<MyApp> app_;
    bool ready_ = false;
};
