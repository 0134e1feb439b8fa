#pragma once

#include "pages/main_window/preset_settings/preset_settings_entries.h"

#include <QWidget>

#include <array>

class RvModelPreset;
class TargetColumn;

// The "Knob" tab: the module and parameter of each of the preset's three quick-access knobs.
// Each choice is sent to the pedal; the tab shows it once the pedal's answer has come back as
// a new record.
class KnobContent : public QWidget {
    Q_OBJECT
public:
    explicit KnobContent(QWidget* parent = nullptr);

    void setRecord(const RvModelPreset& preset);
    TargetColumn* column(int n) const { return columns_[n]; }

private:
    std::array<TargetColumn*, 3> columns_{};
    std::array<preset_settings::KnobColumn, 3> shown_{};
};
