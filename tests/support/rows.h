#pragma once

// Rows as plain values, to compare a table with what a test expects.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "table/tfunction.h"

namespace testing_rows {

using Row = std::array<std::int32_t, 3>;
using Rows = std::vector<Row>;

inline constexpr std::int32_t kMin = -2147483647 - 1;
inline constexpr std::int32_t kMax = 2147483647;

inline Rows RowsOf(const tfunction& table)
{
    Rows rows;
    for (std::int32_t i = 1; i <= table.Count(); ++i)
        rows.push_back({table.GetX(i), table.GetY(i), table.GetR(i)});
    return rows;
}

inline std::unique_ptr<tfunction> TableOf(const Rows& rows)
{
    auto table = std::make_unique<tfunction>(kTableCapacity);
    for (const Row& row : rows) table->Add(row[0], row[1], row[2]);
    return table;
}

}  // namespace testing_rows
