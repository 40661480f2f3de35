/*
 * Checks rtl::TextFileReader as a table load uses it: integers are read one by one, the rest of
 * the line is skipped, and IOResult hands over the recorded error and clears it. Most tests read
 * from memory; the others use files in a temporary folder, some with failures requested from the
 * system call wrappers. Transcript turns a whole source into records, so that memory, files and
 * different buffer sizes can be compared. Further tests cover the optional pass over buffered
 * lines, files that must not open, and sharing with a writer or another reader.
 */
#include "rtl/textfile/textfilereader.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"
#include "rtl/textfile/textfilewriter.h"
#include "tests/support/tempfolder.h"

namespace {

using testing_files::TempFolder;
using testing_files::WriteBytes;

// What a table load sees of each record, errors included, reading on after
// them: X, Y, R and the code recorded during the record.
struct Record {
    std::int32_t x, y, r;
    int code;
    bool operator==(const Record&) const = default;
};

// Lets GoogleTest print records legibly when two transcripts differ.
std::ostream& operator<<(std::ostream& os, const Record& r)
{
    return os << '(' << r.x << ',' << r.y << ',' << r.r << " code " << r.code << ')';
}

std::vector<Record> Transcript(rtl::TextFileReader& reader)
{
    std::vector<Record> records;
    // The limit of 1000 ends the loop even if the reader never reports its end.
    while (!reader.AtEnd() && records.size() < 1000) {
        Record record{};
        record.x = reader.ReadInteger();
        record.y = reader.ReadInteger();
        record.r = reader.ReadInteger();
        reader.SkipLine();
        // Taken after the line skip and cleared by the call, so each record carries only its own
        // error. If two fields fail, the later code is the one seen.
        record.code = reader.IOResult();
        records.push_back(record);
    }
    return records;
}

std::vector<Record> MemoryTranscript(const std::string& bytes,
                                     std::size_t bufferSize = rtl::TextFileReader::kDefaultBufferSize)
{
    rtl::TextFileReader reader(bufferSize);
    reader.OpenMemory(bytes);
    return Transcript(reader);
}

// Fills a token to its 32-byte limit exactly, so digits that follow begin a new token.
const std::string kZeros32(32, '0');

TEST(TextFileReaderEndTest, DoesNotPassOverBlanks)
{
    rtl::TextFileReader reader;
    reader.OpenMemory(" \r\n");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.IOResult(), 0);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TextFileReaderEndTest, StopsAtCtrlZAndNeverPassesIt)
{
    rtl::TextFileReader reader;
    // The literal is split because \x1a5 would be read as one escape. The byte 0x1A ends the text,
    // so 5 6 7 is never reached.
    reader.OpenMemory("\x1a" "5 6 7\n");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadInteger(), 0);
    reader.SkipLine();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderEndTest, NothingOpenIsAtEnd)
{
    rtl::TextFileReader reader;
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderNumbers, StoppingByteStaysUnread)
{
    // If the LF after 5 were taken with the token, the line skip would eat 7.
    rtl::TextFileReader reader;
    reader.OpenMemory("5\n7");
    EXPECT_EQ(reader.ReadInteger(), 5);
    reader.SkipLine();
    EXPECT_EQ(reader.ReadInteger(), 7);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TextFileReaderNumbers, TokenIsCutAfter32Bytes)
{
    const std::string text = kZeros32 + "17 3";
    rtl::TextFileReader reader;
    reader.OpenMemory(text);
    // The 32 zeros are one token, so 17 comes out alone and not as the tail of a longer number.
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.ReadInteger(), 17);
    EXPECT_EQ(reader.ReadInteger(), 3);
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderNumbers, MalformedTokenRecords106AndReadingGoesOn)
{
    rtl::TextFileReader reader;
    reader.OpenMemory("12a 4");
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.ReadInteger(), 4);
    // The good read of 4 didn't clear the code: it stays until IOResult takes it.
    EXPECT_EQ(reader.IOResult(), 106);
    EXPECT_EQ(reader.IOResult(), 0);  // read and cleared
}

TEST(TextFileReaderNumbers, AtEndGivesZeroWithoutError)
{
    rtl::TextFileReader reader;
    reader.OpenMemory("  \t ");
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.IOResult(), 0);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TextFileReaderNumbers, ControlBytesAreBlanks)
{
    // The length is given because the text holds a NUL; the seven bytes are three control bytes
    // and the digits 8, 9, 1 and 0.
    const std::string text("\x01" "8\x00" "9\x1f" "10", 7);
    rtl::TextFileReader reader;
    reader.OpenMemory(text);
    EXPECT_EQ(reader.ReadInteger(), 8);
    EXPECT_EQ(reader.ReadInteger(), 9);
    EXPECT_EQ(reader.ReadInteger(), 10);
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderNumbers, TokenEndsAtCtrlZ)
{
    rtl::TextFileReader reader;
    reader.OpenMemory("42\x1a" "99");
    EXPECT_EQ(reader.ReadInteger(), 42);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadInteger(), 0);
}

TEST(TextFileReaderLines, SkipPassesOneLfAndNotACr)
{
    rtl::TextFileReader reader;
    reader.OpenMemory("1 2 3\r4 5 6\n7");
    EXPECT_EQ(reader.ReadInteger(), 1);
    reader.SkipLine();
    // The skip ran through the CR and 4 5 6 up to the LF, so a lone CR ends no line.
    EXPECT_EQ(reader.ReadInteger(), 7);
}

// Text with every kind of token, blank run and line end, some long enough
// to straddle the refills of small buffers.
std::string MixedText()
{
    std::string text = " 12 -7 0\r\n$1F 0x1F x1F\n" + kZeros32 + "1 2\r\n";
    text += "x 5 6\n\t\t-2147483648 2147483647 +5 9\r\n";
    text += std::string(100, ' ') + "1 2 3\r4 5 6\n";
    // The 70 nines are cut into 32, 32 and 6: the first two overflow and give 0 with code 106, the
    // third reads as 999999, and 8 8 is skipped.
    text += "-$10 $FFFFFFFF 2147483648\r\n" + std::string(70, '9') + " 8 8\n";
    // Two tokens of 32 zeros and then 5 make the record; the blank lines after it add none,
    // because the next ReadInteger passes them to reach 7.
    text += "0X1f - 1,2\n" + kZeros32 + kZeros32 + "5 6\n\n \n";
    text += "7 8 9 \x1a 10 11 12\n";
    return text;
}

TEST(TextFileReaderBuffer, EveryBufferSizeReadsTheSame)
{
    const std::string text = MixedText();
    const std::vector<Record> expected = MemoryTranscript(text);
    ASSERT_EQ(expected.size(), 11u);
    EXPECT_EQ(expected[0], (Record{12, -7, 0, 0}));
    EXPECT_EQ(expected[2], (Record{0, 1, 2, 0}));
    EXPECT_EQ(expected[3].code, 106);
    EXPECT_EQ(expected.back(), (Record{7, 8, 9, 0}));
    // Each size puts the refills at other bytes, so tokens and blank runs get cut in many places.
    for (std::size_t size = rtl::TextFileReader::kMinBufferSize; size <= 140; ++size)
        EXPECT_EQ(MemoryTranscript(text, size), expected) << "buffer size " << size;
}

TEST(TextFileReaderBuffer, TooSmallBufferIsRaisedToTheMinimum)
{
    EXPECT_EQ(MemoryTranscript(kZeros32 + "12 3 4", 1), (std::vector<Record>{{0, 12, 3, 0}}));
}

TEST(TextFileReaderBuffer, FileReadsLikeMemory)
{
    TempFolder folder;
    const std::string text = MixedText();
    WriteBytes(folder / "mixed.txt", text);
    for (std::size_t size : {rtl::TextFileReader::kMinBufferSize, std::size_t{64},
                             rtl::TextFileReader::kDefaultBufferSize}) {
        rtl::TextFileReader reader(size);
        reader.Open(folder / "mixed.txt");
        ASSERT_EQ(reader.IOResult(), 0);
        EXPECT_EQ(Transcript(reader), MemoryTranscript(text)) << "buffer size " << size;
        reader.Close();
        EXPECT_EQ(reader.IOResult(), 0);
    }
}

// A pass that goes to the first 0x1A: through the whole buffer, up to its
// guard byte, when the text holds none.
const unsigned char* PassToTheGuard(const unsigned char* p) noexcept
{
    while (*p != 0x1A) ++p;
    // The loop has no length to check, so it relies on a 0x1A at or after p.
    return p;
}

// A pass that takes the first line, if the buffer holds its line end.
const unsigned char* PassOneLine(const unsigned char* p) noexcept
{
    const unsigned char* q = p;
    while (*q != '\n' && *q != 0x1A) ++q;
    // Without a line end before the guard nothing is taken, so a line cut off by the buffer stays
    // whole for ReadInteger.
    return *q == '\n' ? q + 1 : p;
}

TEST(TextFileReaderLinePass, MovesWhereThePassSays)
{
    rtl::TextFileReader reader(rtl::TextFileReader::kDefaultBufferSize, PassOneLine);
    reader.OpenMemory("1 2 3\n4 5 6\n");
    // AtEnd has to look at the next byte to answer, so the text is buffered before PassLines runs.
    ASSERT_FALSE(reader.AtEnd());
    reader.PassLines();
    EXPECT_EQ(reader.Position(), 6u);
    EXPECT_EQ(reader.ReadInteger(), 4);
    reader.SkipLine();
    reader.PassLines();
    EXPECT_EQ(reader.Position(), 12u);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderLinePass, WithoutAPassNothingMoves)
{
    rtl::TextFileReader reader;
    reader.OpenMemory("1 2 3\n4 5 6\n");
    ASSERT_FALSE(reader.AtEnd());
    reader.PassLines();
    EXPECT_EQ(reader.Position(), 0u);
}

// The pass sees only what is buffered, and the buffer ends in its guard:
// passing up to it leaves the rest of the source for the next refill.
TEST(TextFileReaderLinePass, BufferEndsInTheGuardByte)
{
    const std::string lines = "1 2 3\n4 5 6\n7 8 9\n";
    const std::string text = lines + lines + lines;  // 54 bytes: two blocks of 33
    rtl::TextFileReader reader(rtl::TextFileReader::kMinBufferSize, PassToTheGuard);
    reader.OpenMemory(text);
    ASSERT_FALSE(reader.AtEnd());
    reader.PassLines();
    // The first pass stops after 33 of the 54 bytes, and the second takes the remaining 21.
    EXPECT_EQ(reader.Position(), rtl::TextFileReader::kMinBufferSize);
    EXPECT_FALSE(reader.AtEnd());
    reader.PassLines();
    EXPECT_EQ(reader.Position(), text.size());
    EXPECT_TRUE(reader.AtEnd());
}

struct OpenCase {
    const char* name;
    // Makes the thing to open inside the folder and returns its path.
    std::function<std::string(const TempFolder&)> make;
};

class TextFileReaderOpenFailure : public testing::TestWithParam<OpenCase> {};

TEST_P(TextFileReaderOpenFailure, RecordsCodeAndReadsNothing)
{
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    rtl::TextFileReader reader;
    reader.Open(path);
    EXPECT_NE(reader.IOResult(), 0);
    EXPECT_TRUE(reader.AtEnd());
}

// Some of these, such as a folder or /dev/null, can be opened by the system, so the reader itself
// has to refuse them. A name with a NUL would be cut to "a" if passed on as a C string.
const OpenCase kOpenFailures[] = {
    {"MissingFile", [](const TempFolder& f) { return f / "missing.txt"; }},
    {"MissingFolder", [](const TempFolder& f) { return f / "missing/table.txt"; }},
    {"EmptyName", [](const TempFolder&) { return std::string(); }},
    {"NameWithNul", [](const TempFolder& f) { return f / std::string("a\0b", 3); }},
    {"Folder", [](const TempFolder& f) { return f.Path(); }},
    {"CharacterDevice", [](const TempFolder&) { return std::string("/dev/null"); }},
    {"Fifo",
     [](const TempFolder& f) {
         const std::string path = f / "fifo";
         // No writer ever opens the other end, so a plain blocking open would hang the test.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     }},
    {"Socket",
     [](const TempFolder& f) {
         const std::string path = f / "socket";
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         // Binding creates the socket's entry in the folder; it remains after the descriptor is
         // closed, so the returned path still names a socket.
         EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return path;
     }},
};

INSTANTIATE_TEST_SUITE_P(Open, TextFileReaderOpenFailure, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return info.param.name; });

TEST(TextFileReaderSharing, FileBeingWrittenFailsToOpen)
{
    TempFolder folder;
    WriteBytes(folder / "table.txt", "1 2 3\r\n");
    rtl::TextFileWriter writer;
    writer.Rewrite(folder / "table.txt");
    ASSERT_EQ(writer.IOResult(), 0);

    rtl::TextFileReader reader;
    reader.Open(folder / "table.txt");
    // The writer still holds the file; once it closes, the same reader can open it, so the failed
    // attempt leaves the reader usable.
    EXPECT_NE(reader.IOResult(), 0);

    writer.Close();
    reader.Open(folder / "table.txt");
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST(TextFileReaderSharing, TwoReadersShareTheFile)
{
    TempFolder folder;
    WriteBytes(folder / "table.txt", "1 2 3\r\n");
    rtl::TextFileReader first;
    rtl::TextFileReader second;
    first.Open(folder / "table.txt");
    second.Open(folder / "table.txt");
    EXPECT_EQ(first.IOResult(), 0);
    EXPECT_EQ(second.IOResult(), 0);
    EXPECT_EQ(second.ReadInteger(), 1);
}

class TextFileReaderFaults : public testing::Test {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
    TempFolder folder;
};

TEST_F(TextFileReaderFaults, FailedReadRecordsItsCodeAndEndsTheFile)
{
    WriteBytes(folder / "table.txt", "1 2 3\n4 5 6\n");
    rtl::TextFileReader reader;
    reader.Open(folder / "table.txt");
    ASSERT_EQ(reader.IOResult(), 0);
    // Requested after Open, so it hits the read that AtEnd needs to look at the first byte.
    rtl::sys::FailOnce(rtl::sys::Call::Read, EIO);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.IOResult(), 1000 + EIO);
    EXPECT_EQ(reader.ReadInteger(), 0);
    // The file counts as ended after the failure, so reading on gives 0 without a new code.
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST_F(TextFileReaderFaults, LaterFailureReplacesEarlierOne)
{
    WriteBytes(folder / "table.txt", "bad " + std::string(100, ' ') + "5\n");
    rtl::TextFileReader reader(rtl::TextFileReader::kMinBufferSize);
    reader.Open(folder / "table.txt");
    // Skipping one call lets the first block through with "bad" in it; the 100 spaces make the
    // second ReadInteger refill, and that read fails.
    rtl::sys::FailOnce(rtl::sys::Call::Read, ENOSPC, 1);
    EXPECT_EQ(reader.ReadInteger(), 0);  // "bad": 106
    EXPECT_EQ(reader.ReadInteger(), 0);  // the refill fails: 101
    EXPECT_EQ(reader.IOResult(), 101);
}

TEST_F(TextFileReaderFaults, InterruptedReadIsRetried)
{
    WriteBytes(folder / "table.txt", "77\n");
    rtl::TextFileReader reader;
    reader.Open(folder / "table.txt");
    // EINTR says that a signal broke off the call, not that the file is bad, so the reader must
    // try again and record nothing.
    rtl::sys::FailOnce(rtl::sys::Call::Read, EINTR);
    EXPECT_EQ(reader.ReadInteger(), 77);
    EXPECT_EQ(reader.IOResult(), 0);
}

TEST_F(TextFileReaderFaults, FailedCloseRecordsItsCode)
{
    WriteBytes(folder / "table.txt", "1 2 3\n");
    rtl::TextFileReader reader;
    reader.Open(folder / "table.txt");
    rtl::sys::FailOnce(rtl::sys::Call::Close, EIO);
    reader.Close();
    EXPECT_EQ(reader.IOResult(), 1000 + EIO);
    EXPECT_TRUE(reader.AtEnd());
}

struct OpenFaultCase {
    const char* name;
    rtl::sys::Call call;
    int error;
    int code;
};

class TextFileReaderOpenFaults : public testing::TestWithParam<OpenFaultCase> {
protected:
    // If Open never made the chosen call, the failure would still be pending for the next row.
    void TearDown() override { rtl::sys::ClearFailures(); }
};

TEST_P(TextFileReaderOpenFaults, FailedCallFailsTheOpen)
{
    TempFolder folder;
    WriteBytes(folder / "table.txt", "1 2 3\n");
    rtl::TextFileReader reader;
    rtl::sys::FailOnce(GetParam().call, GetParam().error);
    reader.Open(folder / "table.txt");
    EXPECT_EQ(reader.IOResult(), GetParam().code);
    EXPECT_TRUE(reader.AtEnd());
}

// EWOULDBLOCK from Flock is expected as 1000 plus errno, the general mapping, and not as the 5
// that InOutCodeOfFailedOpen gives for it.
const OpenFaultCase kOpenFaults[] = {
    {"Open", rtl::sys::Call::Open, EMFILE, 4},
    {"Fstat", rtl::sys::Call::Fstat, EIO, 1000 + EIO},
    {"Flock", rtl::sys::Call::Flock, EWOULDBLOCK, 1000 + EWOULDBLOCK},
};

INSTANTIATE_TEST_SUITE_P(Calls, TextFileReaderOpenFaults, testing::ValuesIn(kOpenFaults),
                         [](const auto& info) { return info.param.name; });

}  // namespace
