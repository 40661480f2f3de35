// Holds ParseIntegerText against the plain reference reading of the grammar,
// and every accepted value against its decimal text read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/finding.h"
#include "fuzz/inttext_oracle.h"
#include "rtl/numbers/inttext.h"
#include "rtl/numbers/inttostr.h"

// Finding does not return, so each check builds on the one before: past the has_value comparison
// both readings agree, and past the early return both hold a value that can be dereferenced.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto got = rtl::ParseIntegerText(text);
    const auto want = fuzz::ReferenceIntegerText(text);
    if (got.has_value() != want.has_value())
        fuzz::Finding(got ? "accepted a text the grammar rejects"
                          : "rejected a text the grammar accepts",
                      text);
    if (!got) return 0;
    if (*got != *want)
        fuzz::Finding("value " + std::to_string(*got) + ", expected " + std::to_string(*want),
                      text);

    // The input may be a longer spelling of the number: $FFFFFFFF reads as -1, so the text checked
    // from here on is "-1".
    const std::string decimal = rtl::IntToStr(*got);
    if (decimal != std::to_string(*got))
        fuzz::Finding("decimal text " + decimal + " is not the shortest form", text);
    // Comparing whole optionals makes a rejected text fail here just as a wrong value does.
    if (rtl::ParseIntegerText(decimal) != got)
        fuzz::Finding("decimal text " + decimal + " does not read back", text);
    return 0;
}
