/*
 * Parses in one pass from the front: sign, then prefix, then digits. The prefix decides the
 * branch: hexadecimal digits build a bit pattern that may wrap, while decimal digits build a
 * magnitude checked against the signed range. Both digit loops reject an unexpected character, so
 * a second sign or a blank fails there.
 */
#include "rtl/numbers/inttext.h"

namespace rtl {
namespace {

constexpr std::uint64_t kMagnitudeLimit = 2147483648u;  // |INT32_MIN|

int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of `text`, 0 if none.
std::size_t HexPrefixLength(std::string_view text) noexcept
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    return 0;
}

std::optional<std::uint32_t> ParseHexDigits(std::string_view digits) noexcept
{
    if (digits.empty()) return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (char c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0) return std::nullopt;
        if (significant == 0 && value == 0) continue;  // leading zero
        // Eight digits fill the 32 bits, so a ninth would shift the first one out. "$000000001F"
        // passes, with only two significant digits.
        if (++significant > 8) return std::nullopt;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
    }
    return pattern;
}

// Magnitude of a run of decimal digits, saturated just above the limit.
std::optional<std::uint64_t> ParseDecimalDigits(std::string_view digits) noexcept
{
    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Resetting to 2147483649 keeps the next step at 21474836499 or less, so no length of
        // input overflows 64 bits. The loop goes on, so a later bad character is still found.
        if (magnitude > kMagnitudeLimit) magnitude = kMagnitudeLimit + 1;
    }
    return magnitude;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text) noexcept
{
    // Consume sign.
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    // Consume prefix: hexadecimal, read as a 32-bit pattern.
    if (const std::size_t prefix = HexPrefixLength(text); prefix != 0) {
        const auto pattern = ParseHexDigits(text.substr(prefix));
        if (!pattern) return std::nullopt;
        // "-$1" gives $FFFFFFFF, which is -1; "-$80000000" wraps to itself.
        const std::uint32_t wrapped = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(wrapped);
    }

    // Otherwise decimal, range-checked with its sign.
    const auto magnitude = ParseDecimalDigits(text);
    if (!magnitude) return std::nullopt;
    if (negative) {
        if (*magnitude > kMagnitudeLimit) return std::nullopt;
        // Negating as unsigned covers -2147483648, whose magnitude does not fit a signed 32-bit
        // integer.
        return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(*magnitude));
    }
    if (*magnitude > kMagnitudeLimit - 1) return std::nullopt;
    return static_cast<std::int32_t>(*magnitude);
}

}  // namespace rtl
