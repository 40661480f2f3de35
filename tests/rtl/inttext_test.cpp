/*
 * Runs tables of texts through rtl::ParseIntegerText and compares the optional result, where
 * nullopt stands for refused text. Three tables, for decimal, prefixed hexadecimal and malformed
 * text, feed one parameterized test body, so a new case is one more row. A separate sweep builds
 * its own texts around both ends of the 32-bit range and around zero, and expects refusal just
 * outside it.
 */
#include "rtl/numbers/inttext.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: invalid
};

// GoogleTest finds this by argument-dependent lookup and shows the name and text of a failing case
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class IntegerTextTest : public testing::TestWithParam<Case> {};

TEST_P(IntegerTextTest, ReadsValueOrRefuses)
{
    EXPECT_EQ(rtl::ParseIntegerText(GetParam().text), GetParam().expected);
}

// Written as a subtraction because 2147483648 alone doesn't fit an int, so the minus would apply
// to a wider type.
constexpr std::int32_t kMin = -2147483647 - 1;
constexpr std::int32_t kMax = 2147483647;

const Case kDecimal[] = {
    {"Zero", "0", 0},
    {"Digits", "12345", 12345},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-7", -7},
    {"MinusZero", "-0", 0},
    {"LeadingZerosAreNotOctal", "010", 10},
    {"ManyLeadingZeros", "000000000000000000000000000000001", 1},
    {"LeadingZerosBeforeMax", "0002147483647", kMax},
    {"Max", "2147483647", kMax},
    {"Min", "-2147483648", kMin},
    {"OnePastMax", "2147483648", std::nullopt},
    {"OnePastMin", "-2147483649", std::nullopt},
    {"PlusOnePastMax", "+2147483648", std::nullopt},
    {"FarOutOfRange", "99999999999999999999", std::nullopt},
};

// Up to eight significant digits give the 32-bit pattern, read as signed: $FFFFFFFF is -1. A minus
// then negates with wraparound, so -$FFFFFFFF is 1 and -$80000000 stays the minimum.
const Case kHexadecimal[] = {
    {"Dollar", "$1F", 31},
    {"LowerX", "x1F", 31},
    {"UpperX", "X1F", 31},
    {"ZeroLowerX", "0x1F", 31},
    {"ZeroUpperXMixedCase", "0X1f", 31},
    {"EightDigitsAllOnes", "$FFFFFFFF", -1},
    {"EightDigitsMax", "$7FFFFFFF", kMax},
    {"EightDigitsMin", "$80000000", kMin},
    {"LeadingZerosDontCount", "$000000000FFFFFFFF", -1},
    {"NineSignificantDigits", "$100000000", std::nullopt},
    {"NineDigitsAfterZeroX", "0x123456789", std::nullopt},
    {"MinusNegatesOne", "-$1", -1},
    {"MinusNegatesAllOnes", "-$FFFFFFFF", 1},
    {"MinusWrapsMin", "-$80000000", kMin},
    {"MinusSixteen", "-$10", -16},
    {"PlusHex", "+x10", 16},
    {"HexZero", "$0", 0},
    {"LoneDollar", "$", std::nullopt},
    {"LoneZeroX", "0x", std::nullopt},
    {"LoneX", "x", std::nullopt},
    {"MinusLonePrefix", "-$", std::nullopt},
    {"LetterGInHex", "$1G", std::nullopt},
    {"DoublePrefix", "0x$1", std::nullopt},
    {"PrefixAfterZeros", "00x1", std::nullopt},
};

// Literals are split where the next character would be taken into the escape: "\0" "2" keeps NUL
// and 2 apart. The length 3 keeps std::string from stopping at that NUL.
const Case kInvalid[] = {
    {"Empty", "", std::nullopt},
    {"LonePlus", "+", std::nullopt},
    {"LoneMinus", "-", std::nullopt},
    {"TwoSigns", "+-5", std::nullopt},
    {"TwoMinus", "--5", std::nullopt},
    {"LetterInDecimal", "12a", std::nullopt},
    {"HexDigitsWithoutPrefix", "1F", std::nullopt},
    {"Comma", "1,2", std::nullopt},
    {"LeadingSpace", " 5", std::nullopt},
    {"TrailingSpace", "7 ", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"Tab", "\t5", std::nullopt},
    {"DecimalPoint", "1.0", std::nullopt},
    {"ByteAbove7E", "5\x7f", std::nullopt},
    {"Utf8Digit", "\xd9\xa1", std::nullopt},
    {"ByteOrderMark", "\xef\xbb\xbf" "1", std::nullopt},
    {"EmbeddedNul", std::string("1\0" "2", 3), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Decimal, IntegerTextTest, testing::ValuesIn(kDecimal),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerTextTest, testing::ValuesIn(kHexadecimal),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Invalid, IntegerTextTest, testing::ValuesIn(kInvalid),
                         [](const auto& info) { return info.param.name; });

// Every 32-bit value written in decimal and in hexadecimal reads back; a sweep
// around the ends and zero catches off-by-one range checks.
TEST(IntegerTextSweep, DecimalAndHexRoundTripNearBoundaries)
{
    // The loop counts in 64 bits so that it can step 300 past either end without overflow.
    for (std::int64_t base : {std::int64_t{kMin}, std::int64_t{0}, std::int64_t{kMax}}) {
        for (std::int64_t v = base - 300; v <= base + 300; ++v) {
            if (v < kMin || v > kMax) {
                EXPECT_EQ(rtl::ParseIntegerText(std::to_string(v)), std::nullopt) << v;
                continue;
            }
            const auto value = static_cast<std::int32_t>(v);
            EXPECT_EQ(rtl::ParseIntegerText(std::to_string(v)), value) << v;
            char hex[16];
            // The cast keeps the bit pattern, so -1 is written $FFFFFFFF; the longest text takes
            // 10 bytes with its NUL.
            std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
            EXPECT_EQ(rtl::ParseIntegerText(hex), value) << hex;
        }
    }
}

}  // namespace
