/*
 * Checks rtl::StrToInt, which gives the value or throws EConvertError with the text in its
 * message. One table drives both outcomes: a row with a value must convert, and a row with nullopt
 * must throw.
 */
#include "rtl/numbers/strtoint.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "rtl/base/exception.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: conversion error
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class EntryConversionTest : public testing::TestWithParam<Case> {};

TEST_P(EntryConversionTest, ConvertsOrNamesTheWholeText)
{
    const Case& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(rtl::StrToInt(c.text), *c.expected);
        return;
    }
    try {
        rtl::StrToInt(c.text);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test
        // body.
        FAIL() << "no conversion error";
    } catch (const rtl::EConvertError& error) {
        // The message quotes the text as it was passed, leading spaces included, although
        // conversion skips them.
        EXPECT_EQ(error.Message(), "'" + c.text + "' is not a valid integer value");
    }
}

// Only leading spaces are skipped: "  -7" converts, while a leading tab or a space after the
// number is refused.
const Case kCases[] = {
    {"Plain", "5", 5},
    {"HexDollar", "$1F", 31},
    {"LeadingSpacesSkipped", "  -7", -7},
    {"PlusZero", "+0", 0},
    {"Max", "2147483647", 2147483647},
    {"Min", "-2147483648", -2147483647 - 1},
    {"OnePastMax", "2147483648", std::nullopt},
    {"OnePastMin", "-2147483649", std::nullopt},
    {"NineHexDigits", "$100000000", std::nullopt},
    {"LoneZeroX", "0x", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"TwoSigns", "+-5", std::nullopt},
    {"TrailingSpace", "7 ", std::nullopt},
    {"LeadingTab", "\t7", std::nullopt},
    {"InnerTab", "7\t", std::nullopt},
    {"Empty", "", std::nullopt},
    {"SpacesOnly", "   ", std::nullopt},
    {"LetterAfterDigits", "12a", std::nullopt},
    {"MarkupKeptLiterally", "<b>x</b>", std::nullopt},
    {"CyrillicKeptAsTyped", "  \xd0\xb0\xd0\xb1", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Entry, EntryConversionTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
