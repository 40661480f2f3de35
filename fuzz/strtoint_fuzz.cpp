// Holds StrToInt against its contract for any text an entry field can hold:
// the value of the integer text after leading spaces, or EConvertError naming
// the whole text unchanged. Nothing else may leave it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/finding.h"
#include "fuzz/inttext_oracle.h"
#include "fuzz/utf8_repair.h"
#include "rtl/base/exception.h"
#include "rtl/numbers/strtoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text =
        fuzz::RepairUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    std::string_view number = text;
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    const auto want = fuzz::ReferenceIntegerText(number);

    try {
        const std::int32_t got = rtl::StrToInt(text);
        if (!want) fuzz::Finding("converted a text that is no integer", text);
        if (got != *want)
            fuzz::Finding("value " + std::to_string(got) + ", expected " + std::to_string(*want),
                          text);
    } catch (const rtl::EConvertError& error) {
        if (want) fuzz::Finding("refused an integer text: " + error.Message(), text);
        if (error.Message() != "'" + text + "' is not a valid integer value")
            fuzz::Finding("wrong message: " + error.Message(), text);
    } catch (...) {
        fuzz::Finding("threw something other than EConvertError", text);
    }
    return 0;
}
