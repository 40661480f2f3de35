#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

// Converts the text of an entry field to an integer.
//
// Leading space characters (only 0x20) are skipped; what follows must be an
// integer text (see ParseIntegerText) that runs to the end of `text`.
//
// Throws EConvertError with the message "'<text>' is not a valid integer
// value", holding the whole text exactly as given, leading spaces included.
std::int32_t StrToInt(std::string_view text);

}  // namespace rtl
