#include "tablefile/tablereader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "rtl/exception.h"
#include "rtl/syscalls.h"
#include "rtl/textfilereader.h"
#include "rtl/textfilewriter.h"
#include "table/tfunction.h"
#include "tests/rtl/tempfolder.h"
#include "tests/tablefile/rows.h"

namespace {

using testing_files::TempFolder;
using testing_files::WriteBytes;

using testing_rows::kMax;
using testing_rows::kMin;
using testing_rows::Row;
using testing_rows::Rows;
using testing_rows::RowsOf;
using testing_rows::TableOf;

// Lines "i i+1 i+2" for i = 1..count, CR LF each, with `bad` in place of the
// X of line `badLine` (1-based; 0: none).
std::string NumberedLines(int count, int badLine = 0, const std::string& bad = "1x")
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += (i == badLine ? bad : std::to_string(i)) + " " + std::to_string(i + 1) + " " +
                std::to_string(i + 2) + "\r\n";
    }
    return text;
}

Rows NumberedRows(int count)
{
    Rows rows;
    for (int i = 1; i <= count; ++i) rows.push_back({i, i + 1, i + 2});
    return rows;
}

struct Case {
    const char* name;
    std::string bytes;
    Rows rows;
    int code;  // 0: the load ends without an error
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kZeros32(32, '0');

const Case kCases[] = {
    {"WrittenExample", "12 -7 0\r\n3 3 100\r\n", {{12, -7, 0}, {3, 3, 100}}, 0},
    {"RangeEnds", "-2147483648 0 2147483647\r\n", {{kMin, 0, kMax}}, 0},
    {"LfLineEnds", "12 -7 0\n3 3 100\n", {{12, -7, 0}, {3, 3, 100}}, 0},
    {"CrLineEndsAreOneLine", "12 -7 0\r3 3 100\r", {{12, -7, 0}}, 0},
    {"LastLineWithoutLineEnd", "1 2 3\r\n4 5 6", {{1, 2, 3}, {4, 5, 6}}, 0},
    {"TabsAndSeveralSpaces", "\t12 \t  -7\t\t0  \r\n  3   3\t100\r\n", {{12, -7, 0}, {3, 3, 100}}, 0},
    {"FourthNumberIgnored", "1 2 3 4\r\n5 6 7\r\n", {{1, 2, 3}, {5, 6, 7}}, 0},
    {"TwoNumbersTakeTheThirdFromNextLine", "1 2\r\n3 4 5\r\n", {{1, 2, 3}}, 0},
    {"OneNumberPerLine", "1\r\n2\r\n3\r\n4 5 6\r\n", {{1, 2, 3}, {4, 5, 6}}, 0},
    {"HexadecimalTokens", "$1F 0x1F x1F\r\n0X1f -$10 $FFFFFFFF\r\n", {{31, 31, 31}, {31, -16, -1}}, 0},
    {"NineSignificantHexDigits", "1 2 3\r\n$100000000 5 6\r\n", {{1, 2, 3}}, 106},
    {"LeadingZerosAndPlus", "007 +5 0\r\n", {{7, 5, 0}}, 0},
    {"OnePastMax", "9 9 9\r\n2147483648 1 1\r\n", {{9, 9, 9}}, 106},
    {"OnePastMin", "9 9 9\r\n1 -2147483649 1\r\n", {{9, 9, 9}}, 106},
    {"LoneMinus", "9 9 9\r\n1 1 -\r\n", {{9, 9, 9}}, 106},
    {"Comma", "9 9 9\r\n1,2 3 4\r\n", {{9, 9, 9}}, 106},
    {"ByteAbove7EInToken", "9 9 9\r\n1 2 3\xa0\r\n", {{9, 9, 9}}, 106},
    {"BadNumberAfterThirdIsSkipped", "1 2 3 x\r\n", {{1, 2, 3}}, 0},
    {"Token33BytesLong", kZeros32 + "1 7 8\r\n", {{0, 1, 7}}, 0},
    {"ControlBytesAreBlanks", std::string("1\x01" "2\x00" "3\r\n", 7), {{1, 2, 3}}, 0},
    {"CtrlZInTheMiddle", "1 2 3\r\n4 5\x1a 6\r\n7 8 9\r\n", {{1, 2, 3}, {4, 5, 0}}, 0},
    {"CtrlZAfterLineEnd", "1 2 3\r\n\x1a\r\n", {{1, 2, 3}}, 0},
    {"CtrlZFirst", "\x1a" "1 2 3\r\n", {}, 0},
    {"TrailingEmptyLine", "1 2 3\r\n\r\n", {{1, 2, 3}, {0, 0, 0}}, 0},
    {"TrailingSpace", "1 2 3\r\n ", {{1, 2, 3}, {0, 0, 0}}, 0},
    {"BlanksOnly", " \r\n\t\r\n  \n", {{0, 0, 0}}, 0},
    {"Empty", "", {}, 0},
    {"ByteOrderMark", "\xef\xbb\xbf" "1 2 3\r\n", {}, 106},
    {"FirstHundredOf150Kept", NumberedLines(150), NumberedRows(100), 0},
    {"BadNumberInLine5", NumberedLines(10, 5), NumberedRows(4), 106},
    {"BadNumberInLine120", NumberedLines(150, 120), NumberedRows(100), 106},
};

class TableTextTest : public testing::TestWithParam<Case> {};

TEST_P(TableTextTest, ReadsRowsAndError)
{
    tfunction table(kTableCapacity);
    int code = 0;
    try {
        ReadTableText(GetParam().bytes, table);
    } catch (const rtl::EInOutError& error) {
        code = error.ErrorCode;
        EXPECT_EQ(error.Message(), "Invalid numeric input");
    }
    EXPECT_EQ(code, GetParam().code);
    EXPECT_EQ(RowsOf(table), GetParam().rows);
}

TEST_P(TableTextTest, FileReadsLikeItsBytes)
{
    TempFolder folder;
    WriteBytes(folder / "table.txt", GetParam().bytes);
    auto table = std::make_unique<tfunction>(kTableCapacity);
    table->Add(-1, -1, -1);
    const tfunction* old = table.get();
    int code = 0;
    try {
        EXPECT_TRUE(ReadTableFile(folder / "table.txt", table));
    } catch (const rtl::EInOutError& error) {
        code = error.ErrorCode;
    }
    EXPECT_EQ(code, GetParam().code);
    ASSERT_NE(table.get(), old);
    EXPECT_EQ(table->Capacity(), kTableCapacity);
    EXPECT_EQ(RowsOf(*table), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TableTextTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

class TableFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        table = std::make_unique<tfunction>(kTableCapacity);
        table->Add(5, 6, 7);
        old = table.get();
    }
    void TearDown() override { rtl::sys::ClearFailures(); }

    // The load failed to open: the very same table with its one row.
    void ExpectTableUntouched()
    {
        EXPECT_EQ(table.get(), old);
        EXPECT_EQ(RowsOf(*table), (Rows{{5, 6, 7}}));
    }

    TempFolder folder;
    std::unique_ptr<tfunction> table;
    const tfunction* old = nullptr;
};

TEST_F(TableFileTest, MissingFileFailsQuietly)
{
    EXPECT_FALSE(ReadTableFile(folder / "missing.txt", table));
    ExpectTableUntouched();
}

TEST_F(TableFileTest, FolderFailsQuietly)
{
    EXPECT_FALSE(ReadTableFile(folder.Path(), table));
    ExpectTableUntouched();
}

TEST_F(TableFileTest, FifoFailsQuietlyWithoutBlocking)
{
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadTableFile(folder / "fifo", table));
    ExpectTableUntouched();
}

TEST_F(TableFileTest, FileBeingWrittenFailsQuietly)
{
    WriteBytes(folder / "table.txt", "1 2 3\r\n");
    rtl::TextFileWriter writer;
    writer.Rewrite(folder / "table.txt");
    ASSERT_EQ(writer.IOResult(), 0);
    EXPECT_FALSE(ReadTableFile(folder / "table.txt", table));
    ExpectTableUntouched();
}

TEST_F(TableFileTest, FixtureFileLoads)
{
    EXPECT_TRUE(ReadTableFile(VIRMETA_TEST_DATA "/table-crlf.txt", table));
    EXPECT_EQ(RowsOf(*table), (Rows{{12, -7, 0}, {3, 3, 100}, {kMin, 0, kMax}}));
}

// A file whose first two lines fill the first block of the reader exactly,
// padded with blanks, so the second read comes at a chosen point.
std::string TwoPaddedLines(std::size_t total)
{
    const std::size_t half = total / 2;
    std::string text = "1 2 3" + std::string(half - 6, ' ') + "\n";
    text += "4 5 6" + std::string(total - half - 6, ' ') + "\n";
    return text;
}

constexpr std::size_t kBlock = rtl::TextFileReader::kDefaultBufferSize;

struct LoadFault {
    const char* name;
    std::string bytes;
    rtl::sys::Call call;
    int skip;
    int error;
    bool opens;     // false: the load fails quietly
    int code;       // the error the load ends with
    std::string message;
    Rows rows;      // what the new table holds
};

void PrintTo(const LoadFault& c, std::ostream* os) { *os << c.name; }

class TableFileLoadFault : public testing::TestWithParam<LoadFault> {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

TEST_P(TableFileLoadFault, EndsWithTheCodeOfTheFailedCall)
{
    const LoadFault& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "table.txt", c.bytes);
    auto table = std::make_unique<tfunction>(kTableCapacity);
    table->Add(5, 6, 7);
    const tfunction* old = table.get();

    rtl::sys::FailOnce(c.call, c.error, c.skip);
    if (!c.opens) {
        EXPECT_FALSE(ReadTableFile(folder / "table.txt", table));
        EXPECT_EQ(table.get(), old);
        EXPECT_EQ(RowsOf(*table), (Rows{{5, 6, 7}}));
    } else {
        try {
            ReadTableFile(folder / "table.txt", table);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EInOutError& error) {
            EXPECT_EQ(error.ErrorCode, c.code);
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_NE(table.get(), old);
        EXPECT_EQ(RowsOf(*table), c.rows);
    }
    EXPECT_FALSE(rtl::sys::FailurePending(c.call)) << "the call was never made";
    EXPECT_EQ(testing_files::ReadBytes(folder / "table.txt"), c.bytes);
}

const std::string kThreeLines = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";

const LoadFault kLoadFaults[] = {
    {"OpenDenied", kThreeLines, rtl::sys::Call::Open, 0, EACCES, false, 0, "", {}},
    {"FstatFails", kThreeLines, rtl::sys::Call::Fstat, 0, EIO, false, 0, "", {}},
    {"LockHeld", kThreeLines, rtl::sys::Call::Flock, 0, EWOULDBLOCK, false, 0, "", {}},
    {"FirstReadFails", kThreeLines, rtl::sys::Call::Read, 0, EIO, true, 1005, "I/O error 1005", {}},
    {"FirstReadDenied", kThreeLines, rtl::sys::Call::Read, 0, EACCES, true, 5, "File access denied", {}},
    {"ReadFailsInsideARecord", TwoPaddedLines(kBlock - 3) + kThreeLines, rtl::sys::Call::Read, 1, EIO,
     true, 1005, "I/O error 1005", {{1, 2, 3}, {4, 5, 6}}},
    {"ReadFailsDuringTheEndTest", TwoPaddedLines(kBlock) + kThreeLines, rtl::sys::Call::Read, 1,
     EINVAL, true, 1000 + EINVAL, "I/O error 1022", {{1, 2, 3}, {4, 5, 6}}},
    {"CloseFails", kThreeLines, rtl::sys::Call::Close, 0, EIO, true, 1005, "I/O error 1005",
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
};

INSTANTIATE_TEST_SUITE_P(Calls, TableFileLoadFault, testing::ValuesIn(kLoadFaults),
                         [](const auto& info) { return info.param.name; });

}  // namespace
