#include "rtl/numbers/inttostr.h"

namespace rtl {

char* FormatDecimal(std::int32_t value, char* out) noexcept
{
    // Work on the magnitude as unsigned so INT32_MIN needs no special case.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

std::string IntToStr(std::int32_t value)
{
    char buffer[kMaxDecimalLength];
    return std::string(buffer, FormatDecimal(value, buffer));
}

}  // namespace rtl
