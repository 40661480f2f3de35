#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rtl {

// Reads an integer text, the one form in which the program takes an integer
// from the user or from a file, and returns its value.
//
// Accepted: an optional sign ("+" or "-"), then either
//  - a decimal number: one or more digits 0-9, leading zeros allowed (never
//    octal), whose signed value lies within [-2147483648, 2147483647]; or
//  - a hexadecimal number: a prefix "$", "x", "X", "0x" or "0X", then one or
//    more digits 0-9, A-F, a-f with at most 8 significant digits (leading
//    zeros don't count). The digits are a 32-bit two's-complement pattern
//    ($FFFFFFFF is -1); a "-" negates it with 32-bit wrap-around.
// The number must run to the end of `text`: no blanks anywhere.
//
// Returns std::nullopt for everything else: an empty text, a lone sign or
// prefix, two signs, a decimal out of range, a ninth significant hex digit,
// or any character the form does not allow where it stands.
std::optional<std::int32_t> ParseIntegerText(std::string_view text) noexcept;

}  // namespace rtl
