// Holds the table file reader over arbitrary bytes against the plain
// reference reading: it ends, keeps at most 100 rows, fails only with the
// malformed-number code 106, and what FormatTableText writes of its rows is
// the decimal form that reads back to the same rows.
//
// Kept cheap per input, so that libFuzzer gets through many: the outcome is
// taken as a value rather than a thrown error, and the checks themselves are
// reference code (see fuzz/reference.h) that compares rows in place and
// builds the expected text on the stack.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/reference.h"
#include "fuzz/tablefile_oracle.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"

namespace {

constexpr std::size_t kMaxLine = 3 * 11 + 2 + 2;  // three decimals, two spaces, CR LF

FUZZ_REFERENCE bool Holds(const tfunction& table, const std::vector<fuzz::Row>& rows)
{
    if (table.Count() != static_cast<std::int32_t>(rows.size())) return false;
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        const fuzz::Row& row = rows[static_cast<std::size_t>(i - 1)];
        if (table.GetX(i) != row.x || table.GetY(i) != row.y || table.GetR(i) != row.r) return false;
    }
    return true;
}

// Writes `value` in decimal at `out`; returns the end.
FUZZ_REFERENCE char* Decimal(std::int32_t value, char* out)
{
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

// The text Save writes of `rows`, into `out`; returns its length.
FUZZ_REFERENCE std::size_t ExpectedText(const std::vector<fuzz::Row>& rows, char* out)
{
    char* end = out;
    for (const fuzz::Row& row : rows) {
        end = Decimal(row.x, end);
        *end++ = ' ';
        end = Decimal(row.y, end);
        *end++ = ' ';
        end = Decimal(row.r, end);
        *end++ = '\r';
        *end++ = '\n';
    }
    return static_cast<std::size_t>(end - out);
}

// Reads `bytes` into `table`; true when it ended with the malformed-number
// error, a finding for any other ending.
bool Read(std::string_view bytes, tfunction& table, std::string_view input)
{
    const LoadOutcome outcome = LoadTableText(bytes, table);
    if (outcome.end == LoadEnd::Finished && outcome.code == 0) return false;
    if (outcome.end == LoadEnd::Failed && outcome.code == 106) return true;
    fuzz::Finding("load ended " + std::to_string(static_cast<int>(outcome.end)) + " with code " +
                      std::to_string(outcome.code),
                  input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fuzz::TableReading want = fuzz::ReferenceReadTable(bytes);

    tfunction table(100);
    const bool malformed = Read(bytes, table, bytes);
    if (table.Count() < 0 || table.Count() > 100)
        fuzz::Finding("row count " + std::to_string(table.Count()), bytes);
    if (malformed != want.malformed)
        fuzz::Finding(malformed ? "reported a malformed number where there is none"
                                : "missed a malformed number",
                      bytes);
    if (!Holds(table, want.rows))
        fuzz::Finding("kept " + std::to_string(table.Count()) + " rows, expected " +
                          std::to_string(want.rows.size()) + " or other values",
                      bytes);

    std::array<char, 100 * kMaxLine> expected;
    const std::size_t length = ExpectedText(want.rows, expected.data());
    const std::string text = FormatTableText(table);
    if (text != std::string_view(expected.data(), length))
        fuzz::Finding("written as \"" + text + "\"", bytes);

    tfunction back(100);
    if (Read(text, back, bytes)) fuzz::Finding("written text does not read back", bytes);
    if (!Holds(back, want.rows)) fuzz::Finding("written text reads back to other rows", bytes);
    return 0;
}
