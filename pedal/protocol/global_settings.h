#pragma once

// The pedal's global settings and drum machine settings: one table row per setting, giving
// its sub-address, where it sits in the 48-byte global record or the 10-byte drum record,
// its width and range. The records are built from the table, so a setting changed by a
// single-setting write shows up in the next record read.

#include "pedal/protocol/wire_bytes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pedal {

enum class Record { Global, Drum, None };

struct SettingRow {
    std::int32_t sub;  // sub-address of the single setting, -1 when it has none
    const char* key;   // key in the state file
    Record record;
    int offset;  // first byte in its record
    int width;   // 1 or 2 bytes in the record
    int def;
    int min;
    int max;
    bool writable = true;
};

class GlobalSettings {
public:
    GlobalSettings();

    static std::span<const SettingRow> rows();
    static const SettingRow* row(std::int32_t sub);
    static const SettingRow* rowByKey(std::string_view key);

    int value(const SettingRow& r) const;
    int value(std::string_view key) const;
    // Stores `v` clamped into the row's range; returns the stored value.
    int set(const SettingRow& r, std::int64_t v);
    int set(std::string_view key, std::int64_t v);

    Bytes globalRecord() const;  // 48 bytes
    Bytes drumRecord() const;    // 10 bytes

    nlohmann::json save() const;
    // Takes every known key of `j`; false (nothing changed) when a value is not an integer.
    bool load(const nlohmann::json& j);

private:
    std::vector<int> values_;  // parallel to rows()
};

}  // namespace pedal
