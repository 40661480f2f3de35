#pragma once

// A second, deliberately plain reading of a table file for the fuzz target to
// hold the real reader against: one pass over the bytes, the reading rules
// written out step by step, numbers read by the reference integer text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/inttext_oracle.h"

namespace fuzz {

struct Row {
    std::int32_t x, y, r;
    bool operator==(const Row&) const = default;
};

struct TableReading {
    std::vector<Row> rows;  // the rows kept, at most 100
    bool malformed = false; // the reading ended with "Invalid numeric input"
};

inline TableReading ReferenceReadTable(std::string_view bytes)
{
    constexpr std::size_t kCapacity = 100;
    constexpr std::size_t kMaxToken = 32;
    std::size_t pos = 0;
    const auto at_end = [&] { return pos >= bytes.size() || bytes[pos] == '\x1A'; };
    const auto byte = [&] { return static_cast<unsigned char>(bytes[pos]); };

    TableReading reading;
    while (!at_end()) {
        bool bad = false;
        std::int32_t values[3] = {0, 0, 0};
        for (std::int32_t& value : values) {
            while (!at_end() && byte() <= 0x20) ++pos;  // blanks; 0x1A is the end
            if (at_end()) continue;                     // a missing number is 0
            const std::size_t start = pos;
            while (!at_end() && byte() > 0x20 && pos - start < kMaxToken) ++pos;
            const auto number = ReferenceIntegerText(bytes.substr(start, pos - start));
            if (number) value = *number;
            else bad = true;
        }
        while (!at_end() && bytes[pos++] != '\n') {}  // line skip
        if (bad) {
            reading.malformed = true;
            return reading;
        }
        if (reading.rows.size() < kCapacity) reading.rows.push_back({values[0], values[1], values[2]});
    }
    return reading;
}

}  // namespace fuzz
