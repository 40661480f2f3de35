// Holds the table file reader over arbitrary bytes against the plain
// reference reading: it ends, keeps at most 100 rows, fails only with
// "Invalid numeric input", and what FormatTableText writes of its rows is
// the decimal form that reads back to the same rows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/tablefile_oracle.h"
#include "rtl/exception.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"

namespace {

std::vector<fuzz::Row> RowsOf(const tfunction& table)
{
    std::vector<fuzz::Row> rows;
    for (std::int32_t i = 1; i <= table.Count(); ++i)
        rows.push_back({table.GetX(i), table.GetY(i), table.GetR(i)});
    return rows;
}

// Reads `bytes` into `table`; true when it ended with the malformed-number
// error, a finding for any other failure.
bool Read(std::string_view bytes, tfunction& table, std::string_view input)
{
    try {
        ReadTableText(bytes, table);
        return false;
    } catch (const rtl::EInOutError& error) {
        if (error.ErrorCode != 106 || error.Message() != "Invalid numeric input")
            fuzz::Finding("I/O error " + std::to_string(error.ErrorCode) + ": " + error.Message(),
                          input);
        return true;
    } catch (const std::exception& error) {
        fuzz::Finding(std::string("unexpected exception: ") + error.what(), input);
    } catch (...) {
        fuzz::Finding("unexpected exception", input);
    }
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
    const std::vector<fuzz::Row> rows = RowsOf(table);
    if (rows != want.rows)
        fuzz::Finding("kept " + std::to_string(rows.size()) + " rows, expected " +
                          std::to_string(want.rows.size()) + " or other values",
                      bytes);

    std::string expected_text;
    for (const fuzz::Row& row : rows)
        expected_text += std::to_string(row.x) + ' ' + std::to_string(row.y) + ' ' +
                         std::to_string(row.r) + "\r\n";
    const std::string text = FormatTableText(table);
    if (text != expected_text) fuzz::Finding("written as \"" + text + "\"", bytes);

    tfunction back(100);
    if (Read(text, back, bytes)) fuzz::Finding("written text does not read back", bytes);
    if (RowsOf(back) != rows) fuzz::Finding("written text reads back to other rows", bytes);
    return 0;
}
