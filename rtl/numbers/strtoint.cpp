/*
 * Parses a view without the leading spaces and keeps `text` whole for the error message.
 */
#include "rtl/numbers/strtoint.h"

#include <string>

#include "rtl/base/exception.h"
#include "rtl/numbers/inttext.h"

namespace rtl {

std::int32_t StrToInt(std::string_view text)
{
    std::string_view number = text;
    const std::size_t first = number.find_first_not_of(' ');
    // A text of spaces only becomes empty, which the parser rejects.
    number.remove_prefix(first == std::string_view::npos ? number.size() : first);

    if (const auto value = ParseIntegerText(number)) return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace rtl
