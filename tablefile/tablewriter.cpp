#include "tablefile/tablewriter.h"

#include <cstdint>
#include <string_view>

#include "rtl/numbers/inttostr.h"
#include "rtl/textfile/textfilewriter.h"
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

}  // namespace

rtl::FileOutcome SaveTableFile(const std::string& path, const tfunction& table)
{
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    if (const int code = writer.IOResult(); code != 0) return {rtl::FileEnd::NotOpened, code};
    char line[kMaxLineLength];
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        writer.Write(std::string_view(line, FormatRow(table, i, line)));
        writer.WriteLineEnd();
        // Abandoned on the way out: a target being replaced keeps its content.
        if (const int code = writer.IOResult(); code != 0) return {rtl::FileEnd::Failed, code};
    }
    writer.Close();
    if (const int code = writer.IOResult(); code != 0) return {rtl::FileEnd::Failed, code};
    return {rtl::FileEnd::Finished, 0};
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
