#pragma once

// A second, deliberately plain reading of the integer text grammar for the
// fuzz targets to hold the real parser against. It shares no code with
// rtl/inttext.cpp: it strips leading zeros, bounds the digit count, computes
// the value in 64 bits and only then folds it into 32 bits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fuzz {

inline int DigitValue(char c, bool hex)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    constexpr std::string_view kUpper = "0123456789ABCDEF";
    const std::size_t limit = hex ? 16 : 10;
    std::size_t at = kDigits.find(c);
    if (at == std::string_view::npos) at = kUpper.find(c);
    return at < limit ? static_cast<int>(at) : -1;
}

inline std::optional<std::int32_t> ReferenceIntegerText(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }

    bool hex = false;
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }

    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (DigitValue(c, hex) < 0) return std::nullopt;

    while (!text.empty() && text[0] == '0') text.remove_prefix(1);
    if (text.size() > (hex ? 8u : 10u)) return std::nullopt;

    std::int64_t value = 0;
    for (char c : text) value = value * (hex ? 16 : 10) + DigitValue(c, hex);

    constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
    constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;
    if (hex) {
        if (value >= kTwoTo31) value -= kTwoTo32;  // two's complement pattern
        if (negative) value = -value;
        if (value == kTwoTo31) value = -kTwoTo31;  // -$80000000 wraps to itself
        return static_cast<std::int32_t>(value);
    }
    if (negative) value = -value;
    if (value < -kTwoTo31 || value >= kTwoTo31) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace fuzz
