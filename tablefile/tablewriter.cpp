#include "tablefile/tablewriter.h"

#include <cstdint>
#include <string_view>

#include "rtl/inttostr.h"
#include "rtl/ioerror.h"
#include "rtl/textfilewriter.h"
#include "table/tfunction.h"

namespace {

// Room for three decimal texts and two spaces.
constexpr int kMaxLineLength = 3 * rtl::kMaxDecimalLength + 2;

// Writes the line text of row `i` at `out`, without its line end; returns its end.
char* FormatRow(const tfunction& table, std::int32_t i, char* out) noexcept
{
    out = rtl::FormatDecimal(table.GetX(i), out);
    *out++ = ' ';
    out = rtl::FormatDecimal(table.GetY(i), out);
    *out++ = ' ';
    return rtl::FormatDecimal(table.GetR(i), out);
}

void ThrowIfRecorded(rtl::TextFileWriter& writer)
{
    if (const int code = writer.IOResult(); code != 0) throw rtl::MakeInOutError(code);
}

}  // namespace

void WriteTableFile(const std::string& path, const tfunction& table)
{
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    ThrowIfRecorded(writer);
    char line[kMaxLineLength];
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        writer.Write(std::string_view(line, FormatRow(table, i, line)));
        writer.WriteLineEnd();
        ThrowIfRecorded(writer);
    }
    writer.Close();
    ThrowIfRecorded(writer);
}

std::string FormatTableText(const tfunction& table)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(table.Count()) * (kMaxLineLength + 2));
    char line[kMaxLineLength];
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        text.append(line, FormatRow(table, i, line));
        text.append("\r\n");
    }
    return text;
}
