#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// Longest decimal text of a 32-bit integer: "-2147483648".
inline constexpr int kMaxDecimalLength = 11;

// Writes the decimal text of `value` at `out` (room for kMaxDecimalLength
// bytes) and returns the end of what it wrote: the shortest form, "-" before
// a negative value, no "+" and no leading zeros; 0 is "0".
char* FormatDecimal(std::int32_t value, char* out) noexcept;

// The decimal text of `value`, as FormatDecimal writes it.
std::string IntToStr(std::int32_t value);

}  // namespace rtl
