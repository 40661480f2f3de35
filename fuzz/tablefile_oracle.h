#pragma once

// A second, deliberately plain reading of a table file for the fuzz target to
// hold the real reader against: one pass over the bytes, the reading rules
// written out step by step, numbers read by the reference integer text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/inttext_oracle.h"
#include "fuzz/reference.h"

namespace fuzz {

struct Row {
    std::int32_t x, y, r;
    bool operator==(const Row&) const = default;
};

struct TableReading {
    static constexpr std::size_t kCapacity = 100;

    // A plain array, not a vector: the checked accessors of the library's
    // containers would not inline into the reference code.
    Row rows[kCapacity];
    std::size_t count = 0;   // the rows kept
    bool malformed = false;  // the reading ended with "Invalid numeric input"

    const Row* begin() const noexcept { return rows; }
    const Row* end() const noexcept { return rows + count; }
};

FUZZ_REFERENCE inline TableReading ReferenceReadTable(std::string_view text)
{
    constexpr std::size_t kMaxToken = 32;
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The end: no byte left, or 0x1A.
    const void* const mark = std::memchr(bytes, 0x1A, text.size());
    const std::size_t end = mark != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - bytes)
                                            : text.size();

    TableReading reading;
    std::size_t pos = 0;
    while (pos < end) {
        bool bad = false;
        std::int32_t values[3] = {0, 0, 0};
        for (std::int32_t& value : values) {
            while (pos < end && bytes[pos] <= 0x20) ++pos;  // blanks
            if (pos == end) continue;                       // a missing number is 0
            const std::size_t start = pos;
            while (pos < end && bytes[pos] > 0x20 && pos - start < kMaxToken) ++pos;
            if (!ReferenceIntegerValue({text.data() + start, pos - start}, value)) {
                value = 0;
                bad = true;
            }
        }
        while (pos < end && bytes[pos++] != '\n') {}  // line skip
        if (bad) {
            reading.malformed = true;
            return reading;
        }
        if (reading.count < TableReading::kCapacity) reading.rows[reading.count++] = {values[0], values[1], values[2]};
    }
    return reading;
}

}  // namespace fuzz
