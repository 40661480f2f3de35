#pragma once

// How a fuzz target reports a broken property: print what differed and abort,
// so libFuzzer keeps the input as a crash file.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Finding(std::string_view what, std::string_view input)
{
    std::fprintf(stderr, "FINDING: %.*s\ninput (%zu bytes): \"", static_cast<int>(what.size()),
                 what.data(), input.size());
    for (unsigned char c : input) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fputs("\"\n", stderr);
    std::abort();
}

}  // namespace fuzz
