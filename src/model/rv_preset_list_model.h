#pragma once

#include <QString>

#include <cstdint>

// One entry of the pedal's list of 240 presets. Two entries stand for the same preset when
// their ids are equal, wherever they are in the list.
struct RvPresetListModel {
    QString name;
    std::int32_t id = 0;
    QString style;

    // Copies name, id and style from the other entry.
    void setpresetModel(const RvPresetListModel& other) { *this = other; }

    // The style an entry shows for a preset's style text: "-" when the preset has none, as
    // the pedal's list reads.
    static QString listStyle(const QString& style) {
        return style.isEmpty() ? QStringLiteral("-") : style;
    }

    bool operator==(const RvPresetListModel&) const = default;
};
