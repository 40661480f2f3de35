#pragma once

// A second, deliberately plain reading of the integer text grammar for the
// fuzz targets to hold the real parser against. It shares no code with
// rtl/inttext.cpp: it strips leading zeros, bounds the digit count, computes
// the value in 64 bits and only then folds it into 32 bits.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/reference.h"

namespace fuzz {

FUZZ_REFERENCE inline int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True, with the value in `value`, when `text` is an integer text. Written
// without std::optional, whose checked accessors would not inline here.
FUZZ_REFERENCE inline bool ReferenceIntegerValue(std::string_view text, std::int32_t& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();

    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    bool hex = false;
    if (p != end && (*p == '$' || *p == 'x' || *p == 'X')) {
        hex = true;
        ++p;
    } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        hex = true;
        p += 2;
    }

    if (p == end) return false;
    for (const char* q = p; q != end; ++q)
        if (DigitValue(*q, hex) < 0) return false;

    while (p != end && *p == '0') ++p;
    if (end - p > (hex ? 8 : 10)) return false;

    std::int64_t wide = 0;
    for (; p != end; ++p) wide = wide * (hex ? 16 : 10) + DigitValue(*p, hex);

    constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
    constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;
    if (hex) {
        if (wide >= kTwoTo31) wide -= kTwoTo32;  // two's complement pattern
        if (negative) wide = -wide;
        if (wide == kTwoTo31) wide = -kTwoTo31;  // -$80000000 wraps to itself
        value = static_cast<std::int32_t>(wide);
        return true;
    }
    if (negative) wide = -wide;
    if (wide < -kTwoTo31 || wide >= kTwoTo31) return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

FUZZ_REFERENCE inline std::optional<std::int32_t> ReferenceIntegerText(std::string_view text)
{
    std::int32_t value = 0;
    if (!ReferenceIntegerValue(text, value)) return std::nullopt;
    return value;
}

}  // namespace fuzz
