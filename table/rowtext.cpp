/*
 * Formats the three numbers one after another into a stack buffer.
 */
#include "table/rowtext.h"

#include "rtl/numbers/inttostr.h"

std::string RowText(std::int32_t x, std::int32_t y, std::int32_t r)
{
    constexpr char kSeparator[] = " - ";
    // Room for three numbers of the greatest length and two separators, without their NUL.
    char buffer[3 * rtl::kMaxDecimalLength + 2 * (sizeof kSeparator - 1)];
    char* end = rtl::FormatDecimal(x, buffer);
    for (std::int32_t value : {y, r}) {
        for (const char* s = kSeparator; *s != '\0'; ++s) *end++ = *s;
        end = rtl::FormatDecimal(value, end);
    }
    return std::string(buffer, end);
}
