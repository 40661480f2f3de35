#include "tablefile/tablereader.h"

#include <cstdint>
#include <optional>

#include "rtl/textfile/textfilereader.h"
#include "table/tfunction.h"
#include "tablefile/plainlines.h"

namespace {

// A reader that passes plain lines on `options.path`, or the fastest path
// this CPU has.
rtl::TextFileReader::LinePass LinePassFor(const LoadOptions& options)
{
    const tablefile::ScanPath path =
        tablefile::ScanPathSupported(options.path) ? options.path : tablefile::FastestScanPath();
    return tablefile::plainlines::SkipperFor(path);
}

// Ends the reading: where it stopped, then the file closed. Only a clean
// end tests the close; after an error or a stop its result goes unread.
LoadOutcome End(rtl::TextFileReader& reader, LoadEnd end, int code = 0)
{
    const LoadOutcome outcome{{end, code}, reader.Position()};
    reader.Close();
    reader.IOResult();
    return outcome;
}

// The end of the reading when a stop or an error has come, nothing otherwise.
std::optional<LoadOutcome> Interrupted(rtl::TextFileReader& reader)
{
    if (reader.Stopped()) return End(reader, LoadEnd::Stopped);
    if (const int code = reader.IOResult(); code != 0) return End(reader, LoadEnd::Failed, code);
    return std::nullopt;
}

LoadOutcome ReadRecords(rtl::TextFileReader& reader, tfunction& table)
{
    for (;;) {
        // Past the rows kept, only errors matter: plain lines hold none.
        if (table.Count() >= table.Capacity()) reader.PassLines();
        const bool end = reader.AtEnd();
        if (const auto ended = Interrupted(reader)) return *ended;
        if (end) break;
        const std::int32_t x = reader.ReadInteger();
        const std::int32_t y = reader.ReadInteger();
        const std::int32_t r = reader.ReadInteger();
        reader.SkipLine();
        if (const auto ended = Interrupted(reader)) return *ended;
        table.Add(x, y, r);
    }
    const std::uint64_t position = reader.Position();
    reader.Close();
    const int code = reader.IOResult();
    return {{code == 0 ? LoadEnd::Finished : LoadEnd::Failed, code}, position};
}

}  // namespace

LoadOutcome LoadTableFile(const std::string& path, tfunction& table, const LoadOptions& options)
{
    rtl::TextFileReader reader(options.bufferSize, LinePassFor(options));
    reader.ShareProgress(options.progress);
    reader.Open(path);
    if (const int code = reader.IOResult(); code != 0) return {{LoadEnd::NotOpened, code}, 0};
    return ReadRecords(reader, table);
}

LoadOutcome LoadTableText(std::string_view bytes, tfunction& table, const LoadOptions& options)
{
    rtl::TextFileReader reader(options.bufferSize, LinePassFor(options));
    reader.ShareProgress(options.progress);
    reader.OpenMemory(bytes);
    return ReadRecords(reader, table);
}
