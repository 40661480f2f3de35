#pragma once

#include <cstdint>
#include <string>

// The line shown for a row in either list: the decimal texts of x, y and r
// joined by " - ", e.g. "5 - -7 - 0".
std::string RowText(std::int32_t x, std::int32_t y, std::int32_t r);
