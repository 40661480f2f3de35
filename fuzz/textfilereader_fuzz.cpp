// Holds the buffered reader's record scan against the plain reference
// reading with small buffers, so that blanks, tokens, line skips and 0x1A
// bytes fall on every refill boundary. The first byte picks the buffer size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/tablefile_oracle.h"
#include "rtl/textfile/textfilereader.h"

// Drives the reader record by record until its end test or the first error, gathers the rows as
// the reference does, then compares the error flag before the rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // A first byte of 130 adds 130 % 64 = 2 to the minimum size.
    const std::size_t buffer_size = rtl::TextFileReader::kMinBufferSize + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const fuzz::TableReading want = fuzz::ReferenceReadTable(bytes);

    rtl::TextFileReader reader(buffer_size);
    reader.OpenMemory(bytes);
    std::vector<fuzz::Row> rows;
    bool malformed = false;
    while (!reader.AtEnd()) {
        if (reader.IOResult() != 0) fuzz::Finding("end test recorded an error", bytes);
        const std::int32_t x = reader.ReadInteger();
        const std::int32_t y = reader.ReadInteger();
        const std::int32_t r = reader.ReadInteger();
        reader.SkipLine();
        // One check covers all three numbers and the line skip. Breaking out here drops the bad
        // record's row, as the reference does.
        if (const int code = reader.IOResult(); code != 0) {
            if (code != 106) fuzz::Finding("recorded code " + std::to_string(code), bytes);
            malformed = true;
            break;
        }
        // Records past 100 are still read, so a malformed number in record 101 counts on both
        // sides.
        if (rows.size() < 100) rows.push_back({x, y, r});
    }
    reader.Close();
    // Must be 0 even after a 106 above, so taking that code has to clear it.
    if (reader.IOResult() != 0) fuzz::Finding("close recorded an error", bytes);

    if (malformed != want.malformed)
        fuzz::Finding(malformed ? "reported a malformed number where there is none"
                                : "missed a malformed number",
                      bytes);
    // The four-iterator form also fails when the row counts differ.
    if (!std::equal(rows.begin(), rows.end(), want.begin(), want.end()))
        fuzz::Finding("buffer of " + std::to_string(buffer_size) + " bytes: " +
                          std::to_string(rows.size()) + " rows, expected " +
                          std::to_string(want.count) + " or other values",
                      bytes);
    return 0;
}
