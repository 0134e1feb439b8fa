#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

// The user IR list reply (0x14000000, 500 bytes): two tables of twenty int4 values that are not
// kept, then twenty names of 17 bytes, slot i at 160 + 17 x i. None when the reply is short.
std::optional<QStringList> readUserIrNames(std::span<const std::uint8_t> bytes);

// Renames the catalogue's user IR models and replaces its user IR records.
void applyUserIrNames(const QStringList& names);
