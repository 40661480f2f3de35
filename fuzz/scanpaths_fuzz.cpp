// Holds every vector path of the table file reader against the scalar path
// on the same bytes, buffer size and table capacity: the same outcome, code,
// stopping point and rows. The first byte picks the buffer size, the second
// the capacity; small capacities put most records past the rows kept, where
// the vector paths pass plain lines. A second byte from 224 to 239 reads
// the rest as words of a line (numbers at and around the 32-bit limits,
// signs, blanks, line ends) instead of bytes, so that long runs of plain and
// nearly plain lines come up at every offset.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "tablefile/scanpath.h"
#include "rtl/textfile/textfilereader.h"
#include "table/tfunction.h"
#include "tablefile/tablereader.h"

namespace {

struct Reading {
    LoadOutcome outcome;
    std::vector<std::int32_t> values;  // X, Y, R of each row kept
};

Reading Read(std::string_view bytes, std::int32_t capacity, const LoadOptions& options)
{
    tfunction table(capacity);
    Reading reading{LoadTableText(bytes, table, options), {}};
    for (std::int32_t i = 1; i <= table.Count(); ++i)
        reading.values.insert(reading.values.end(), {table.GetX(i), table.GetY(i), table.GetR(i)});
    return reading;
}

// The words a byte picks in the words form, by its low five bits.
constexpr std::string_view kWords[32] = {
    "0", "1", "7", "-", "+", " ", "  ", "\t", "\r\n", "\n", "\r", "2147483647", "2147483648", "-2147483648",
    "-2147483649", "1999999999", "2147483639", "2147483650", "9999999999", "0000000001", "00000000001",
    "10000000000", "123456789", "-123456789", "+2147483647", "\x1a", "x", "$1F", "1 2 3\r\n", "-1 -22 -333\r\n",
    std::string_view("\0", 1), "9"};

std::string Words(std::string_view picks)
{
    std::string text;
    for (const char pick : picks) text += kWords[static_cast<unsigned char>(pick) & 31];
    return text;
}

std::string Describe(const Reading& r)
{
    return "end " + std::to_string(static_cast<int>(r.outcome.end)) + " code " + std::to_string(r.outcome.code) +
           " at " + std::to_string(r.outcome.position) + ", " + std::to_string(r.values.size() / 3) + " rows";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static const std::vector<tablefile::ScanPath> paths = tablefile::SupportedScanPaths();
    LoadOptions options;
    options.bufferSize = (data[0] & 0x80) != 0 ? rtl::TextFileReader::kDefaultBufferSize
                                               : rtl::TextFileReader::kMinBufferSize + (data[0] & 0x7F);
    const std::int32_t capacity = data[1] < 240 ? data[1] % 4 : 100;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string words = data[1] >= 224 && data[1] < 240 ? Words(input) : std::string();
    const std::string_view bytes = words.empty() ? input : std::string_view(words);

    options.path = tablefile::ScanPath::Scalar;
    const Reading want = Read(bytes, capacity, options);
    if (want.outcome.end == LoadEnd::NotOpened || want.outcome.end == LoadEnd::Stopped)
        fuzz::Finding("scalar path: " + Describe(want), bytes);
    for (tablefile::ScanPath path : paths) {
        if (path == tablefile::ScanPath::Scalar) continue;
        options.path = path;
        const Reading got = Read(bytes, capacity, options);
        if (got.outcome.end != want.outcome.end || got.outcome.code != want.outcome.code ||
            got.outcome.position != want.outcome.position || got.values != want.values)
            fuzz::Finding(std::string(tablefile::ScanPathName(path)) + " path: " + Describe(got) + "; scalar: " +
                              Describe(want) + "; buffer " + std::to_string(options.bufferSize) + ", capacity " +
                              std::to_string(capacity),
                          bytes);
    }
    return 0;
}
