// Holds the table file reader over arbitrary bytes against the plain
// reference reading: it ends, keeps at most 100 rows, the same rows, and
// fails only with the malformed-number code 106 where the reference finds a
// malformed number. (The writer has a target of its own, tablerows_fuzz.)
//
// Kept cheap per input, so that libFuzzer gets through many: the outcome is
// taken as a value rather than a thrown error, and the checks themselves are
// reference code (see fuzz/reference.h) that compares rows in place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/finding.h"
#include "fuzz/reference.h"
#include "fuzz/tablefile_oracle.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"

namespace {

// Traced like the code under test, so that the table's accessors inline.
bool Holds(const tfunction& table, const fuzz::TableReading& reading)
{
    if (table.Count() != static_cast<std::int32_t>(reading.count)) return false;
    std::int32_t i = 1;
    for (const fuzz::Row& row : reading) {
        if (table.GetX(i) != row.x || table.GetY(i) != row.y || table.GetR(i) != row.r) return false;
        ++i;
    }
    return true;
}

// Reads `bytes` into `table`; true when it ended with the malformed-number
// error, a finding for any other ending.
bool Read(std::string_view bytes, tfunction& table)
{
    const LoadOutcome outcome = LoadTableText(bytes, table);
    if (outcome.end == LoadEnd::Finished && outcome.code == 0) return false;
    if (outcome.end == LoadEnd::Failed && outcome.code == 106) return true;
    fuzz::Finding("load ended " + std::to_string(static_cast<int>(outcome.end)) + " with code " +
                      std::to_string(outcome.code),
                  bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fuzz::TableReading want = fuzz::ReferenceReadTable(bytes);

    tfunction table(100);
    const bool malformed = Read(bytes, table);
    if (table.Count() < 0 || table.Count() > 100)
        fuzz::Finding("row count " + std::to_string(table.Count()), bytes);
    if (malformed != want.malformed)
        fuzz::Finding(malformed ? "reported a malformed number where there is none"
                                : "missed a malformed number",
                      bytes);
    if (!Holds(table, want))
        fuzz::Finding("kept " + std::to_string(table.Count()) + " rows, expected " +
                          std::to_string(want.count) + " or other values",
                      bytes);
    return 0;
}
