/*
 * Checks rtl::IntToStr against fixed texts and against std::to_string at even steps across the
 * 32-bit range.
 */
#include "rtl/numbers/inttostr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(DecimalText, ShortestFormWithSignOnlyForNegatives)
{
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {100, "100"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(rtl::IntToStr(c.value), c.text);
}

TEST(DecimalText, MatchesStandardLibraryAcrossTheRange)
{
    // 65535 steps of 65537 make 4294967295, so the sweep starts at the minimum and lands exactly
    // on the maximum.
    for (std::int64_t v = -2147483648LL; v <= 2147483647LL; v += 65537)
        ASSERT_EQ(rtl::IntToStr(static_cast<std::int32_t>(v)), std::to_string(v));
}

}  // namespace
