#pragma once

#include "pages/main_window/preset_settings/preset_settings_entries.h"

#include <QWidget>

#include <array>
#include <cstdint>

class RvModelPreset;
class TargetColumn;

// One expression tab ("Exp - 1A", "Exp - 1B", "Exp - 2"): the three targets of one expression
// pedal, each a module of the chain, one of its parameters and the range the pedal sweeps.
// Each change is sent to the pedal; the tab shows it once the pedal's answer has come back.
class ExpContent : public QWidget {
    Q_OBJECT
public:
    explicit ExpContent(int pedal, QWidget* parent = nullptr);

    // Updates the columns in place; open drop-down lists of the tab close right after.
    void setRecord(const RvModelPreset& preset);
    TargetColumn* column(int n) const { return columns_[n]; }
    int pedal() const { return pedal_; }

private:
    // What a column's range values are sent for: the preset (by its generation), and the
    // slot, module, model and parameter the column targets. A range value typed for one
    // target is not sent to another.
    struct RangeTarget {
        std::uint64_t preset = 0;
        int slot = -1;
        int module = -1;
        int algorithm = -1;
        int parameter = -1;
        bool operator==(const RangeTarget&) const = default;
    };
    static RangeTarget rangeTarget(const RvModelPreset& preset, std::uint64_t generation,
                                   int entry);

    void closePopups();
    // The target of a column in the model's current preset now.
    RangeTarget liveTarget(int column) const;

    const int pedal_;
    std::array<TargetColumn*, 3> columns_{};
    std::array<preset_settings::ExpColumn, 3> shown_{};
    std::array<RangeTarget, 3> targets_{};
};
