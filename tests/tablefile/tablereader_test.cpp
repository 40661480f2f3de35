/*
 * Loads table texts from memory and from files and checks how each load ends: the end state, the
 * error code, the position where reading stopped and the rows in the table. A list of byte strings
 * with expected results runs through several buffer sizes and three scan paths, first alone, then
 * behind a full table, then into a table without room, then from a file. Further tests make a
 * single system call fail, compare the scan paths on generated text, and watch or stop a load
 * through its progress object. Injected failures and the read observer outlast a test body, so the
 * fixtures reset them in TearDown.
 */
#include "tablefile/tablereader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iterator>
#include <semaphore>
#include <thread>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "rtl/base/ioerror.h"
#include "rtl/base/readprogress.h"
#include "tablefile/scanpath.h"
#include "tests/support/faultinjection.h"
#include "rtl/textfile/textfilereader.h"
#include "rtl/textfile/textfilewriter.h"
#include "table/tfunction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/rows.h"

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
// X of line `badLine` (1-based; 0: none), the numbers `gap` apart.
std::string NumberedLines(int count, int badLine = 0, const std::string& bad = "1x", const std::string& gap = " ")
{
    // Just the X of the bad line changes: NumberedLines(10, 5) has "1x 6 7" as its fifth line and
    // well-formed lines around it. With badLine 0 no line matches, as i starts at 1.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += (i == badLine ? bad : std::to_string(i)) + gap + std::to_string(i + 1) + gap +
                std::to_string(i + 2) + "\r\n";
    }
    return text;
}

// Must follow the same rule as NumberedLines. Tests ask for fewer rows than lines when a load is
// cut short or the table fills up, as with 100 rows of 150 lines.
Rows NumberedRows(int count)
{
    Rows rows;
    for (int i = 1; i <= count; ++i) rows.push_back({i, i + 1, i + 2});
    return rows;
}

// Offset just after the `n`th LF of `text`.
std::size_t EndOfLine(const std::string& text, int n)
{
    // Each step resumes behind the LF found last: n = 2 on "1\r\n2\r\n" gives 3, then 6, and n = 0
    // gives 0. The text must hold at least n LFs, since npos + 1 would wrap round to 0.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return at;
}

constexpr std::size_t kWhole = std::string::npos;  // the reading ends at the end

// One input and everything a load of it must show. The tests derive the expected end state from
// `code`, and those that put other text in front add its length to Stop().
struct Case {
    const char* name;
    std::string bytes;
    Rows rows;
    int code;          // 0: the load ends without an error
    std::size_t stop;  // where the reading ends; kWhole: after the last byte

    std::size_t Stop() const { return stop == kWhole ? bytes.size() : stop; }
};

// Found by GoogleTest through the argument type, so a failing case is shown by its name and not as
// a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Has to stand before kCases: both are set up at run time, in the order of their definitions, and
// kCases copies from it.
const std::string kZeros32(32, '0');

// In "1 2 3\r\n4 5\x1a 6" the first line takes 7 bytes and "4 5" three more, so reading ends at
// 10, on the Ctrl-Z, and the missing third number counts as 0. A bad number ends the load behind
// the LF of its line, not at once: BadNumberInLine5 has more lines after it to show this. A token
// is cut after 32 bytes, so 32 zeros and a 1 load as 0 and 1. After its third number a record
// skips to the next LF; a CR alone does not end the line.
const Case kCases[] = {
    {"WrittenExample", "12 -7 0\r\n3 3 100\r\n", {{12, -7, 0}, {3, 3, 100}}, 0, kWhole},
    {"RangeEnds", "-2147483648 0 2147483647\r\n", {{kMin, 0, kMax}}, 0, kWhole},
    {"LfLineEnds", "12 -7 0\n3 3 100\n", {{12, -7, 0}, {3, 3, 100}}, 0, kWhole},
    {"CrLineEndsAreOneLine", "12 -7 0\r3 3 100\r", {{12, -7, 0}}, 0, kWhole},
    {"LastLineWithoutLineEnd", "1 2 3\r\n4 5 6", {{1, 2, 3}, {4, 5, 6}}, 0, kWhole},
    {"TabsAndSeveralSpaces", "\t12 \t  -7\t\t0  \r\n  3   3\t100\r\n", {{12, -7, 0}, {3, 3, 100}}, 0, kWhole},
    {"FourthNumberIgnored", "1 2 3 4\r\n5 6 7\r\n", {{1, 2, 3}, {5, 6, 7}}, 0, kWhole},
    {"TwoNumbersTakeTheThirdFromNextLine", "1 2\r\n3 4 5\r\n", {{1, 2, 3}}, 0, kWhole},
    {"MalformedTokenInTheSkippedRestOfALine", "1 2\r\n3 4 x\r\n5 6 7\r\n", {{1, 2, 3}, {5, 6, 7}}, 0, kWhole},
    {"OneNumberPerLine", "1\r\n2\r\n3\r\n4 5 6\r\n", {{1, 2, 3}, {4, 5, 6}}, 0, kWhole},
    {"EmptyLineBetweenRecordsIsPassedOver", "1 2 3\r\n\r\n4 5 6\r\n", {{1, 2, 3}, {4, 5, 6}}, 0, kWhole},
    {"HexadecimalTokens", "$1F 0x1F x1F\r\n0X1f -$10 $FFFFFFFF\r\n", {{31, 31, 31}, {31, -16, -1}}, 0, kWhole},
    {"NineSignificantHexDigits", "1 2 3\r\n$100000000 5 6\r\n", {{1, 2, 3}}, 106, kWhole},
    {"LeadingZerosAndPlus", "007 +5 0\r\n", {{7, 5, 0}}, 0, kWhole},
    {"TenDigitsAtTheLimits", "2147483647 -2147483648 +2147483647\r\n", {{kMax, kMin, kMax}}, 0, kWhole},
    {"TenDigitsWithLeadingZeros", "0000000001 0999999999 -0000000009\r\n", {{1, 999999999, -9}}, 0, kWhole},
    {"ElevenDigitsWithLeadingZeros", "00000000001 -00000000002 +000000000003\r\n", {{1, -2, 3}}, 0, kWhole},
    {"OnePastMax", "9 9 9\r\n2147483648 1 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"OnePastMaxWithPlus", "9 9 9\r\n1 +2147483648 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"OnePastMin", "9 9 9\r\n1 -2147483649 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"TenDigitsJustInRange", "2147483639 -2147483640 1999999999\r\n", {{2147483639, -2147483640, 1999999999}}, 0, kWhole},
    {"TenDigitsAboveInTheMiddle", "9 9 9\r\n1 2147483700 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"ElevenDigitsFromOne", "9 9 9\r\n10000000000 1 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"TwoNumbersOnALongLine", "1" + std::string(100, ' ') + "2" + std::string(100, ' ') + "\r\n3 4 5\r\n",
     {{1, 2, 3}}, 0, kWhole},
    {"TenNines", "9 9 9\r\n1 1 9999999999\r\n", {{9, 9, 9}}, 106, kWhole},
    {"ElevenDigitsPastMax", "9 9 9\r\n21474836470 1 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"LoneMinus", "9 9 9\r\n1 1 -\r\n", {{9, 9, 9}}, 106, kWhole},
    {"LonePlusFirst", "9 9 9\r\n+ 1 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"TwoSigns", "9 9 9\r\n+-5 1 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"SignInsideToken", "9 9 9\r\n1 12-3 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"Comma", "9 9 9\r\n1,2 3 4\r\n", {{9, 9, 9}}, 106, kWhole},
    {"ByteAbove7EInToken", "9 9 9\r\n1 2 3\xa0\r\n", {{9, 9, 9}}, 106, kWhole},
    {"BadNumberAfterThirdIsSkipped", "1 2 3 x\r\n", {{1, 2, 3}}, 0, kWhole},
    {"Token33BytesLong", kZeros32 + "1 7 8\r\n", {{0, 1, 7}}, 0, kWhole},
    {"Nines40BytesLong", "9 9 9\r\n" + std::string(40, '9') + " 1\r\n", {{9, 9, 9}}, 106, kWhole},
    {"ControlBytesAreBlanks", std::string("1\x01" "2\x00" "3\r\n", 7), {{1, 2, 3}}, 0, kWhole},
    {"CtrlZInTheMiddle", "1 2 3\r\n4 5\x1a 6\r\n7 8 9\r\n", {{1, 2, 3}, {4, 5, 0}}, 0, 10},
    {"CtrlZEndsALine", "1 2 3\r\n4 5 6\x1a\r\n7 8 9\r\n", {{1, 2, 3}, {4, 5, 6}}, 0, 12},
    {"CtrlZAfterLineEnd", "1 2 3\r\n\x1a\r\n", {{1, 2, 3}}, 0, 7},
    {"CtrlZFirst", "\x1a" "1 2 3\r\n", {}, 0, 0},
    {"TrailingEmptyLine", "1 2 3\r\n\r\n", {{1, 2, 3}, {0, 0, 0}}, 0, kWhole},
    {"TrailingSpace", "1 2 3\r\n ", {{1, 2, 3}, {0, 0, 0}}, 0, kWhole},
    {"BlanksOnly", " \r\n\t\r\n  \n", {{0, 0, 0}}, 0, kWhole},
    {"Empty", "", {}, 0, kWhole},
    {"ByteOrderMark", "\xef\xbb\xbf" "1 2 3\r\n", {}, 106, kWhole},
    {"FirstHundredOf150Kept", NumberedLines(150), NumberedRows(100), 0, kWhole},
    {"BadNumberInLine5", NumberedLines(10, 5), NumberedRows(4), 106, EndOfLine(NumberedLines(10, 5), 5)},
    {"BadNumberInLine120", NumberedLines(150, 120), NumberedRows(100), 106,
     EndOfLine(NumberedLines(150, 120), 120)},
};

// Block sizes from the smallest a token allows to the default, around the
// 64-byte steps of the vector paths.
const std::size_t kBufferSizes[] = {rtl::TextFileReader::kMinBufferSize, 34, 63, 64, 65, 100, 127,
                                    rtl::TextFileReader::kDefaultBufferSize};

// Serves failure messages and also the comparison of scan paths, where two equal strings mean the
// same end, code and position.
std::string Describe(const LoadOutcome& outcome)
{
    return "end " + std::to_string(static_cast<int>(outcome.end)) + ", code " + std::to_string(outcome.code) +
           ", stopped at " + std::to_string(outcome.position);
}

// Runs one case on one scan path. The paths are meant to agree in every result, so the expected
// values do not depend on the path.
class TableTextTest : public testing::TestWithParam<std::tuple<Case, tablefile::ScanPath>> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no instruction the CPU lacks is
        // reached.
        if (!tablefile::ScanPathSupported(Path())) GTEST_SKIP() << "this CPU cannot run the " << tablefile::ScanPathName(Path()) << " path";
    }
    const Case& TheCase() const { return std::get<0>(GetParam()); }
    tablefile::ScanPath Path() const { return std::get<1>(GetParam()); }
    LoadOptions Options(std::size_t bufferSize) const { return {bufferSize, Path(), nullptr}; }
    // These loads have no progress object and so nobody to stop them, which leaves two ends to
    // expect: Finished for code 0 and Failed for any other code.
    LoadEnd ExpectedEnd() const { return TheCase().code == 0 ? LoadEnd::Finished : LoadEnd::Failed; }
};

// The position must come out the same for each buffer size, though a larger buffer has already
// taken in bytes behind the place where reading stops.
TEST_P(TableTextTest, ReadsRowsErrorAndStop)
{
    for (std::size_t size : kBufferSizes) {
        tfunction table(kTableCapacity);
        const LoadOutcome outcome = LoadTableText(TheCase().bytes, table, Options(size));
        EXPECT_EQ(outcome.end, ExpectedEnd()) << "buffer " << size;
        EXPECT_EQ(outcome.code, TheCase().code) << "buffer " << size;
        EXPECT_EQ(outcome.position, TheCase().Stop()) << "buffer " << size;
        EXPECT_EQ(RowsOf(table), TheCase().rows) << "buffer " << size;
    }
}

// Behind 100 rows nothing more is kept, so the vector paths take over. A
// plain line of every width up to a 64-byte step comes first, so the bytes
// fall on every place in the vector paths' steps.
TEST_P(TableTextTest, BehindAFullTableEndsTheSame)
{
    for (std::size_t shift = 0; shift < 64; ++shift) {
        // With shift 0 the extra line is 7 bytes long, with shift 63 it is 70, which moves the
        // case through all 64 offsets within a step. The line is well formed and comes as the
        // 101st, so it changes neither the rows nor the code.
        const std::string full = NumberedLines(100) + "1 2 3" + std::string(shift, ' ') + "\r\n";
        const std::string bytes = full + TheCase().bytes;
        for (std::size_t size : kBufferSizes) {
            tfunction table(kTableCapacity);
            const LoadOutcome outcome = LoadTableText(bytes, table, Options(size));
            const std::string where = "shift " + std::to_string(shift) + ", buffer " + std::to_string(size);
            EXPECT_EQ(outcome.end, ExpectedEnd()) << where;
            EXPECT_EQ(outcome.code, TheCase().code) << where;
            // The position counts from the start of the whole text. A Ctrl-Z at offset 10 of the
            // case is therefore expected at full.size() + 10.
            EXPECT_EQ(outcome.position, full.size() + TheCase().Stop()) << where;
            EXPECT_EQ(RowsOf(table), NumberedRows(100)) << where;
            // A case makes 64 times 8 loads here, so the first failing one ends the test before
            // the same fault is reported hundreds of times.
            if (HasFailure()) return;
        }
    }
}

// A table that keeps nothing checks every record from the first byte on.
TEST_P(TableTextTest, TableWithoutRoomEndsTheSame)
{
    for (std::size_t size : kBufferSizes) {
        // With capacity 0 even the first record has no room, yet a malformed number must still be
        // reported with its code and position.
        tfunction table(0);
        const LoadOutcome outcome = LoadTableText(TheCase().bytes, table, Options(size));
        EXPECT_EQ(outcome.end, ExpectedEnd()) << "buffer " << size;
        EXPECT_EQ(outcome.code, TheCase().code) << "buffer " << size;
        EXPECT_EQ(outcome.position, TheCase().Stop()) << "buffer " << size;
        EXPECT_EQ(table.Count(), 0);
    }
}

// Takes the same expectations through LoadTableFile, so opening, reading and closing a real file
// must not change a result. The smallest and the default buffer stand for the rest.
TEST_P(TableTextTest, FileReadsLikeItsBytes)
{
    TempFolder folder;
    WriteBytes(folder / "table.txt", TheCase().bytes);
    for (std::size_t size : {rtl::TextFileReader::kMinBufferSize, rtl::TextFileReader::kDefaultBufferSize}) {
        tfunction table(kTableCapacity);
        const LoadOutcome outcome = LoadTableFile(folder / "table.txt", table, Options(size));
        EXPECT_EQ(outcome.end, ExpectedEnd()) << Describe(outcome);
        EXPECT_EQ(outcome.code, TheCase().code);
        EXPECT_EQ(outcome.position, TheCase().Stop());
        EXPECT_EQ(RowsOf(table), TheCase().rows);
    }
}

// All three paths are listed whatever the CPU can run; SetUp skips those it cannot. The generated
// names join case and path, because GoogleTest needs each name in a suite to be unique.
INSTANTIATE_TEST_SUITE_P(Bytes, TableTextTest,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(tablefile::ScanPath::Scalar, tablefile::ScanPath::Sse2,
                                                          tablefile::ScanPath::Avx2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(tablefile::ScanPathName(std::get<1>(info.param)));
                         });

class TableFileTest : public testing::Test {
protected:
    // The row is there before the load, so a failed open that cleared or changed the table would
    // show.
    void SetUp() override { table.Add(5, 6, 7); }
    void TearDown() override { rtl::sys::ClearFailures(); }

    // The load failed to open and left the table with its one row.
    void ExpectNotOpened(const LoadOutcome& outcome)
    {
        EXPECT_EQ(outcome.end, LoadEnd::NotOpened);
        EXPECT_EQ(RowsOf(table), (Rows{{5, 6, 7}}));
    }

    TempFolder folder;
    tfunction table{kTableCapacity};
};

TEST_F(TableFileTest, MissingFileFailsQuietly)
{
    ExpectNotOpened(LoadTableFile(folder / "missing.txt", table));
}

TEST_F(TableFileTest, FolderFailsQuietly)
{
    ExpectNotOpened(LoadTableFile(folder.Path(), table));
}

// A plain open of a FIFO for reading waits until somebody opens it for writing. Nobody does here,
// so a load that waited would hang the test.
TEST_F(TableFileTest, FifoFailsQuietlyWithoutBlocking)
{
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ExpectNotOpened(LoadTableFile(folder / "fifo", table));
}

TEST_F(TableFileTest, FileBeingWrittenFailsQuietly)
{
    WriteBytes(folder / "table.txt", "1 2 3\r\n");
    // The writer has to live until the load is over, as it is its hold on the file that the load
    // must run into.
    rtl::TextFileWriter writer;
    writer.Rewrite(folder / "table.txt");
    // Without a successful Rewrite nothing would hold the file, and the load below would test
    // something else.
    ASSERT_EQ(writer.IOResult(), 0);
    ExpectNotOpened(LoadTableFile(folder / "table.txt", table));
}

TEST_F(TableFileTest, FixtureFileLoads)
{
    // A table of its own, because a load adds behind the rows already there and the fixture's
    // table starts with one.
    tfunction loaded(kTableCapacity);
    EXPECT_EQ(LoadTableFile(VIRMETA_TEST_DATA "/table-crlf.txt", loaded).end, LoadEnd::Finished);
    EXPECT_EQ(RowsOf(loaded), (Rows{{12, -7, 0}, {3, 3, 100}, {kMin, 0, kMax}}));
}

// A file whose first two lines fill the first block of the reader exactly,
// padded with blanks, so the second read comes at a chosen point.
std::string TwoPaddedLines(std::size_t total)
{
    // For a total of 100 both lines are 50 bytes: 5 of numbers, 44 blanks and the LF. An odd total
    // gives its spare byte to the second line. The total must be at least 12, or half - 6 would
    // wrap round to a huge length.
    const std::size_t half = total / 2;
    std::string text = "1 2 3" + std::string(half - 6, ' ') + "\n";
    text += "4 5 6" + std::string(total - half - 6, ' ') + "\n";
    return text;
}

constexpr std::size_t kBlock = rtl::TextFileReader::kDefaultBufferSize;

// One system call that fails during a load, and what the load must make of it. Where `opens` is
// false, `code`, `message` and `rows` are not looked at.
struct LoadFault {
    const char* name;
    std::string bytes;
    rtl::sys::Call call;
    // Calls of this kind that still succeed before the failing one: 1 makes the second read fail.
    int skip;
    int error;
    bool opens;     // false: the load fails quietly
    int code;       // the error the load ends with
    std::string message;
    Rows rows;      // what the load adds to the table
};

void PrintTo(const LoadFault& c, std::ostream* os) { *os << c.name; }

class TableFileLoadFault : public testing::TestWithParam<LoadFault> {
protected:
    // A failure that the load never reached would otherwise stay armed and hit a later test.
    void TearDown() override { rtl::sys::ClearFailures(); }
};

TEST_P(TableFileLoadFault, EndsWithTheCodeOfTheFailedCall)
{
    const LoadFault& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "table.txt", c.bytes);
    tfunction table(kTableCapacity);
    table.Add(5, 6, 7);

    // Armed after the file is written and directly before the load, so the calls counted by `skip`
    // are those of the load.
    rtl::sys::FailOnce(c.call, c.error, c.skip);
    const LoadOutcome outcome = LoadTableFile(folder / "table.txt", table);
    if (!c.opens) {
        EXPECT_EQ(outcome.end, LoadEnd::NotOpened);
        EXPECT_EQ(RowsOf(table), (Rows{{5, 6, 7}}));
    } else {
        EXPECT_EQ(outcome.end, LoadEnd::Failed);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(rtl::InOutErrorMessage(outcome.code), c.message);
        // Rows read before the failure stay in the table, behind the one that was there already; a
        // failed load takes nothing back.
        Rows rows{{5, 6, 7}};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(RowsOf(table), rows);
    }
    // Guards the test itself: if the load never made the call, the checks above would say nothing
    // about its failure.
    EXPECT_FALSE(rtl::sys::FailurePending(c.call)) << "the call was never made";
    // Whatever went wrong, a load must leave the file's bytes as they were.
    EXPECT_EQ(testing_files::ReadBytes(folder / "table.txt"), c.bytes);
}

// Defined ahead of kLoadFaults, which copies it while it is being set up.
const std::string kThreeLines = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";

// Failures of open, fstat and flock end quietly as NotOpened; from the first read on they are
// reported. EACCES becomes code 5, while EIO (5) and EINVAL (22) become 1005 and 1022, which is
// 1000 plus the error number. With kBlock - 3 padded bytes the first block ends after "1 2" of the
// third record, so that record is dropped when the second read fails. With kBlock bytes it ends
// exactly behind a line, and the failing read is the one that looks for more. A failed close still
// reports an error, though all rows are in.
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

namespace {

// Lines of every kind the reader takes, most of them plain, from a fixed
// seed: hexadecimal numbers, short and long lines, empty and blank lines,
// cut tokens, CR alone, numbers at the limits and leading zeros.
std::string MixedLines(std::uint32_t seed, int lines)
{
    // None of these lines is an error wherever a record begins: a record takes at most three
    // numbers from a line, so the x in "1 2 3 x" is always skipped. The literals with control
    // bytes are split because a hexadecimal escape would swallow the digit behind it.
    static const char* const kOther[] = {
        "$1F 0x10 x7\r\n", "1 2\r\n", "3\r\n", "\r\n", " \t \r\n", "1 2 3 4 5 6\r\n", "1 2 3 x\r\n",
        "2147483647 -2147483648 +2147483647\r\n", "00000000001 0000000002 -000000000003\r\n",
        "00000000000000000000000000000000000001 2\r\n", "1\x01" "2\x1f" "3\r\n", "1 2 3\r4 5 6\r\n",
        "+0 -0 0\r\n", "1 2\r\n3 4 $5\r\n", "1000000000 1999999999 2000000000\r\n",
    };
    // A small generator of its own gives the same text for a seed on every run. The unsigned state
    // wraps round by design. The low 8 bits are dropped because they repeat after short cycles;
    // the lowest one merely alternates.
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (next() % 4 == 0) {
            text += kOther[next() % std::size(kOther)];
            continue;
        }
        for (int column = 0; column < 3; ++column) {
            const std::uint32_t digits = 1 + next() % 10;
            // Starts with up to three digits and adds more until `digits` is reached, so ten-digit
            // values can be as large as 9999999999 and need 64 bits. The remainder brings them
            // into 0..2147483647, here 1410065407, which fits with either sign.
            std::uint64_t value = next() % 1000;
            for (std::uint32_t d = 3; d < digits; ++d) value = value * 10 + next() % 10;
            value %= 2147483648u;
            text += (next() % 3 == 0 ? "-" : "") + std::to_string(value) + (column < 2 ? std::string(1 + next() % 3, ' ') : "\r\n");
        }
    }
    return text;
}

TEST(TableTextPaths, VectorPathsReadMixedLinesLikeTheScalarPath)
{
    // The scalar path gives the expected result, so the generated text needs no rows worked out by
    // hand.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::string text = MixedLines(seed, 600);
        // Seeds 3, 6, 9 and 12 get the malformed number, each at a later place. If two numbers are
        // still pending there, the 5 completes the record and 7x falls into the skipped rest; the
        // comparison holds either way.
        if (seed % 3 == 0) text.insert(text.size() * seed / 13, "\r\n5 6 7x\r\n");  // one malformed number
        // Seeds 4, 8 and 12 get a Ctrl-Z. Seed 12 has both, with the Ctrl-Z at 12/17 of the text
        // and thus ahead of the malformed number at about 12/13.
        if (seed % 4 == 0) text.insert(text.size() * seed / 17, "\x1a");
        for (std::size_t size : {rtl::TextFileReader::kMinBufferSize, std::size_t{64}, std::size_t{4096},
                                 rtl::TextFileReader::kDefaultBufferSize}) {
            tfunction scalarTable(kTableCapacity);
            const LoadOutcome want = LoadTableText(text, scalarTable, {size, tablefile::ScanPath::Scalar, nullptr});
            for (tablefile::ScanPath path : tablefile::SupportedScanPaths()) {
                tfunction table(kTableCapacity);
                const LoadOutcome got = LoadTableText(text, table, {size, path, nullptr});
                const std::string where = std::string(tablefile::ScanPathName(path)) + ", seed " + std::to_string(seed) +
                                          ", buffer " + std::to_string(size);
                EXPECT_EQ(Describe(got), Describe(want)) << where;
                EXPECT_EQ(RowsOf(table), RowsOf(scalarTable)) << where;
            }
        }
    }
}

// The hooks of a load run on another thread: progress and a stop.
class TableLoadHooks : public testing::Test {
protected:
    // Hides the kBlock of the fault tests inside this fixture. The file has 466688 bytes, nearly
    // 114 such blocks, so a stop at read 24 still comes long before the end.
    static constexpr std::size_t kBlock = 4096;

    void SetUp() override
    {
        // Set before the observer is installed, since Observe uses the pointer without testing it.
        current = this;
        rtl::sys::ObserveCalls(&Observe);
        // Far more than a few blocks, into a table with room for all of it;
        // wide gaps, so that a block's end falls inside records too.
        WriteBytes(folder / "table.txt", NumberedLines(5000, 0, "", std::string(40, ' ')));
        size = testing_files::ReadBytes(folder / "table.txt").size();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the observer goes first, so no call can reach Observe once
        // the pointer is null.
        rtl::sys::ObserveCalls(nullptr);
        current = nullptr;
    }

    // A static function, as ObserveCalls takes a plain function pointer; it finds the running test
    // through `current`. It is called ahead of the read, so the first entry is 0 and a stop asked
    // for in onRead comes while that read is still to be made.
    static void Observe(rtl::sys::Call call)
    {
        if (call != rtl::sys::Call::Read) return;
        current->readsSeen.push_back(current->progress->BytesRead());
        if (current->onRead) current->onRead(current->readsSeen.size());
    }

    LoadOutcome Load(tfunction& table) { return LoadTableFile(folder / "table.txt", table, {kBlock, tablefile::FastestScanPath(), progress.get()}); }

    static TableLoadHooks* current;
    TempFolder folder;
    std::size_t size = 0;
    // Held by pointer so that a test can start another load with fresh counts and no stop request.
    std::unique_ptr<rtl::ReadProgress> progress = std::make_unique<rtl::ReadProgress>();
    std::vector<std::uint64_t> readsSeen;      // bytes read before each read call
    std::function<void(std::size_t)> onRead;   // told the number of each read call
};

TableLoadHooks* TableLoadHooks::current = nullptr;

TEST_F(TableLoadHooks, ProgressGrowsToTheFileSize)
{
    tfunction table(10000);
    // Checked from inside the reads: the file size must be known by the first one, not just at the
    // end.
    onRead = [this](std::size_t) { EXPECT_EQ(progress->FileSize(), size); };
    const LoadOutcome outcome = Load(table);
    EXPECT_EQ(outcome.end, LoadEnd::Finished);
    EXPECT_EQ(table.Count(), 5000);
    // Reads of at most kBlock bytes cannot cover the file in size / kBlock calls, as a part of a
    // block is left over. An ASSERT, because the lines below index into readsSeen.
    ASSERT_GT(readsSeen.size(), size / kBlock);
    EXPECT_EQ(readsSeen.front(), 0u);
    EXPECT_TRUE(std::is_sorted(readsSeen.begin(), readsSeen.end()));
    EXPECT_GT(readsSeen[1], 0u);
    EXPECT_EQ(progress->BytesRead(), size);
    EXPECT_EQ(progress->FileSize(), size);
}

TEST_F(TableLoadHooks, StopEndsTheReadingAtTheNextBlock)
{
    // Blocks end at many places in the records: before X, between the
    // numbers, in the line skip.
    for (std::size_t stopAt = 2; stopAt <= 24; ++stopAt) {
        // onRead gets the length of this list as the number of the read, so it has to start empty
        // in each round.
        readsSeen.clear();
        progress = std::make_unique<rtl::ReadProgress>();
        tfunction table(10000);
        onRead = [this, stopAt](std::size_t n) {
            if (n == stopAt) progress->RequestStop();
        };
        const LoadOutcome outcome = Load(table);
        EXPECT_EQ(outcome.end, LoadEnd::Stopped) << Describe(outcome);
        // The read during which the stop was asked for is the last one; the load must notice the
        // request before it fetches another block.
        EXPECT_EQ(readsSeen.size(), stopAt) << "no read after the stop";
        // Bytes already fetched need not have been used up when the load stops, so the position
        // may lie behind the count but never ahead of it.
        EXPECT_LE(outcome.position, progress->BytesRead());
        EXPECT_GT(table.Count(), 0);
        EXPECT_LT(table.Count(), 5000);
        // Whole records only: none cut short by the stop.
        EXPECT_EQ(RowsOf(table), NumberedRows(table.Count())) << "stopped at read " << stopAt;
    }
}

// The request has to be looked at before the first block too, not just between blocks.
TEST_F(TableLoadHooks, StopAskedBeforeTheLoadReadsNothing)
{
    tfunction table(10000);
    progress->RequestStop();
    const LoadOutcome outcome = Load(table);
    EXPECT_EQ(outcome.end, LoadEnd::Stopped);
    EXPECT_TRUE(readsSeen.empty());
    EXPECT_EQ(outcome.position, 0u);
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(TableLoadHooks, StopFromAnotherThread)
{
    // The load waits inside its second read until this thread has looked at
    // the progress and asked it to stop.
    std::binary_semaphore reached(0), go(0);
    // Runs on the loader's thread. The time limits turn a missing partner into a failed check
    // instead of a test that hangs.
    onRead = [&](std::size_t n) {
        if (n != 2) return;
        reached.release();
        EXPECT_TRUE(go.try_acquire_for(std::chrono::seconds(30)));
    };
    tfunction table(10000);
    LoadOutcome outcome;
    std::thread loader([&] { outcome = Load(table); });
    const bool inside = reached.try_acquire_for(std::chrono::seconds(30));
    // An EXPECT and not an ASSERT: leaving the function here would skip go.release() and join(),
    // and destroying a thread that was not joined ends the program.
    EXPECT_TRUE(inside) << "the load never reached its second read";
    EXPECT_EQ(progress->FileSize(), size);
    EXPECT_GT(progress->BytesRead(), 0u);
    // The loader is held ahead of its second read, so the count stands still at what the first
    // read brought.
    EXPECT_LT(progress->BytesRead(), size);
    // The request must come before the release; otherwise the loader could go on to a third read
    // without seeing it.
    progress->RequestStop();
    go.release();
    loader.join();
    // The outcome, readsSeen and the table belong to the loader until join() returns, so they are
    // looked at from here on.
    EXPECT_EQ(outcome.end, LoadEnd::Stopped);
    EXPECT_EQ(readsSeen.size(), 2u);
    EXPECT_EQ(RowsOf(table), NumberedRows(table.Count()));
}

TEST(TableTextHooks, TextReportsItsLength)
{
    rtl::ReadProgress progress;
    tfunction table(kTableCapacity);
    const std::string text = NumberedLines(150);
    EXPECT_EQ(LoadTableText(text, table, {64, tablefile::FastestScanPath(), &progress}).end, LoadEnd::Finished);
    EXPECT_EQ(progress.FileSize(), text.size());
    // The table keeps 100 of the 150 lines, yet the whole text counts as read: a full table does
    // not end the load early.
    EXPECT_EQ(progress.BytesRead(), text.size());
}

TEST(TableFileOutcome, FileThatCannotBeOpenedLeavesTheTable)
{
    TempFolder folder;
    tfunction table(kTableCapacity);
    table.Add(5, 6, 7);
    const LoadOutcome outcome = LoadTableFile(folder / "missing.txt", table);
    EXPECT_EQ(outcome.end, LoadEnd::NotOpened);
    // The end state alone does not tell why the open failed; the code does, with 2 for a file that
    // does not exist.
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(RowsOf(table), (Rows{{5, 6, 7}}));
}

}  // namespace
