// Holds the table file writer over arbitrary rows: what FormatTableText
// writes is each row's decimal texts joined by single spaces, CR LF after
// every line, and the reader gives back exactly the rows written. The input
// is taken as rows of three little-endian 32-bit values; up to 100 are kept,
// as a table holds.
//
// The reader's own fuzz target draws its rows from what it reads, so they
// are mostly small numbers; here every bit pattern reaches the writer.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/finding.h"
#include "fuzz/reference.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"

namespace {

constexpr std::int32_t kCapacity = 100;
constexpr std::size_t kRowBytes = 3 * sizeof(std::int32_t);
constexpr std::size_t kMaxLine = 3 * 11 + 2 + 2;  // three decimals, two spaces, CR LF

FUZZ_REFERENCE std::int32_t ValueAt(const std::uint8_t* bytes)
{
    const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                               std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Writes `value` in decimal at `out`; returns the end. The standard
// library's conversion, not a copy of the writer's, so that a fault there
// shows.
FUZZ_REFERENCE char* Decimal(std::int32_t value, char* out)
{
    return std::to_chars(out, out + 11, value).ptr;
}

// The text Save writes of `table`'s rows, into `out`; returns its length.
FUZZ_REFERENCE std::size_t ExpectedText(const tfunction& table, char* out)
{
    char* end = out;
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        end = Decimal(table.GetX(i), end);
        *end++ = ' ';
        end = Decimal(table.GetY(i), end);
        *end++ = ' ';
        end = Decimal(table.GetR(i), end);
        *end++ = '\r';
        *end++ = '\n';
    }
    return static_cast<std::size_t>(end - out);
}

FUZZ_REFERENCE bool SameRows(const tfunction& a, const tfunction& b)
{
    if (a.Count() != b.Count()) return false;
    for (std::int32_t i = 1; i <= a.Count(); ++i) {
        if (a.GetX(i) != b.GetX(i) || a.GetY(i) != b.GetY(i) || a.GetR(i) != b.GetR(i)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tfunction table(kCapacity);
    for (std::size_t at = 0; at + kRowBytes <= size && table.Count() < kCapacity; at += kRowBytes) {
        table.Add(ValueAt(data + at), ValueAt(data + at + 4), ValueAt(data + at + 8));
    }

    std::array<char, kCapacity * kMaxLine> expected;
    const std::size_t length = ExpectedText(table, expected.data());
    const std::string text = FormatTableText(table);
    if (text != std::string_view(expected.data(), length)) fuzz::Finding("written as \"" + text + "\"", input);

    tfunction back(kCapacity);
    const LoadOutcome outcome = LoadTableText(text, back);
    if (outcome.end != LoadEnd::Finished || outcome.code != 0)
        fuzz::Finding("written text ended its reading with code " + std::to_string(outcome.code), input);
    if (!SameRows(table, back)) fuzz::Finding("written text reads back to other rows", input);
    return 0;
}
