#include "tablefile/tablereader.h"

#include <cstdint>

#include "rtl/ioerror.h"
#include "rtl/textfilereader.h"
#include "table/tfunction.h"

namespace {

void ThrowIfRecorded(rtl::TextFileReader& reader)
{
    if (const int code = reader.IOResult(); code != 0) throw rtl::MakeInOutError(code);
}

void ReadRecords(rtl::TextFileReader& reader, tfunction& table)
{
    for (;;) {
        const bool end = reader.AtEnd();
        ThrowIfRecorded(reader);
        if (end) break;
        const std::int32_t x = reader.ReadInteger();
        const std::int32_t y = reader.ReadInteger();
        const std::int32_t r = reader.ReadInteger();
        reader.SkipLine();
        ThrowIfRecorded(reader);
        table.Add(x, y, r);
    }
    reader.Close();
    ThrowIfRecorded(reader);
}

}  // namespace

bool ReadTableFile(const std::string& path, std::unique_ptr<tfunction>& table)
{
    rtl::TextFileReader reader;
    reader.Open(path);
    if (reader.IOResult() != 0) return false;
    table = std::make_unique<tfunction>(kTableCapacity);
    ReadRecords(reader, *table);
    return true;
}

void ReadTableText(std::string_view bytes, tfunction& table)
{
    rtl::TextFileReader reader;
    reader.OpenMemory(bytes);
    ReadRecords(reader, table);
}
