#include "tablefile/tablewriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rtl/exception.h"
#include "rtl/syscalls.h"
#include "rtl/textfilereader.h"
#include "tablefile/tablereader.h"
#include "table/tfunction.h"
#include "tests/rtl/tempfolder.h"
#include "tests/tablefile/rows.h"

namespace {

using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::WriteBytes;

using testing_rows::kMax;
using testing_rows::kMin;
using testing_rows::Row;
using testing_rows::Rows;
using testing_rows::RowsOf;
using testing_rows::TableOf;

// 100 rows whose texts have every length from 1 to 11 bytes.
Rows FullTable()
{
    Rows rows;
    std::int32_t value = 1;
    for (int i = 0; i < 100; ++i) {
        rows.push_back({value, -value, i % 2 == 0 ? kMin : kMax});
        value = value > kMax / 7 ? i : value * 7;
    }
    return rows;
}

struct FormatCase {
    const char* name;
    Rows rows;
    std::string bytes;
};

class TableFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TableFormatTest, FormatsEveryRowAsALine)
{
    EXPECT_EQ(FormatTableText(*TableOf(GetParam().rows)), GetParam().bytes);
}

TEST_P(TableFormatTest, FileHoldsTheFormattedBytesAndReadsBack)
{
    TempFolder folder;
    const auto table = TableOf(GetParam().rows);
    ASSERT_TRUE(WriteTableFile(folder / "table.txt", *table));
    EXPECT_EQ(ReadBytes(folder / "table.txt"), GetParam().bytes);

    std::unique_ptr<tfunction> loaded;
    ASSERT_TRUE(ReadTableFile(folder / "table.txt", loaded));
    EXPECT_EQ(RowsOf(*loaded), GetParam().rows);
}

const FormatCase kFormats[] = {
    {"WrittenExample", {{12, -7, 0}, {3, 3, 100}}, "12 -7 0\r\n3 3 100\r\n"},
    {"RangeEnds", {{kMin, 0, kMax}}, "-2147483648 0 2147483647\r\n"},
    {"NoRows", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, TableFormatTest, testing::ValuesIn(kFormats),
                         [](const auto& info) { return info.param.name; });

TEST(TableRoundTrip, FullTableReadsBackUnchanged)
{
    TempFolder folder;
    const auto table = TableOf(FullTable());
    ASSERT_TRUE(WriteTableFile(folder / "table.txt", *table));
    EXPECT_EQ(ReadBytes(folder / "table.txt"), FormatTableText(*table));

    std::unique_ptr<tfunction> loaded;
    ASSERT_TRUE(ReadTableFile(folder / "table.txt", loaded));
    EXPECT_EQ(RowsOf(*loaded), FullTable());

    tfunction fromText(kTableCapacity);
    ReadTableText(FormatTableText(*table), fromText);
    EXPECT_EQ(RowsOf(fromText), FullTable());
}

class TableSaveTest : public testing::Test {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }

    TempFolder folder;
    const std::unique_ptr<tfunction> table = TableOf({{12, -7, 0}, {3, 3, 100}});
};

TEST_F(TableSaveTest, ExistingFileIsReplacedWhole)
{
    WriteBytes(folder / "table.txt", std::string(1000, '9') + "\r\n");
    ASSERT_TRUE(WriteTableFile(folder / "table.txt", *table));
    EXPECT_EQ(ReadBytes(folder / "table.txt"), "12 -7 0\r\n3 3 100\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
}

TEST_F(TableSaveTest, MissingFolderFailsQuietlyAndCreatesNothing)
{
    EXPECT_FALSE(WriteTableFile(folder / "missing/table.txt", *table));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(TableSaveTest, FolderOfThatNameFailsQuietly)
{
    std::filesystem::create_directory(folder / "table.txt");
    EXPECT_FALSE(WriteTableFile(folder / "table.txt", *table));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "table.txt"));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
}

TEST_F(TableSaveTest, EmptyNameFailsQuietly)
{
    EXPECT_FALSE(WriteTableFile("", *table));
}

TEST_F(TableSaveTest, FileBeingReadFailsQuietlyAndKeepsItsContent)
{
    WriteBytes(folder / "table.txt", "old\r\n");
    rtl::TextFileReader reader;
    reader.Open(folder / "table.txt");
    ASSERT_EQ(reader.IOResult(), 0);
    EXPECT_FALSE(WriteTableFile(folder / "table.txt", *table));
    EXPECT_EQ(ReadBytes(folder / "table.txt"), "old\r\n");
}

TEST_F(TableSaveTest, FullDeviceThrowsDiskFull)
{
    try {
        WriteTableFile("/dev/full", *table);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, 101);
        EXPECT_EQ(error.Message(), "Disk full");
    }
}

TEST_F(TableSaveTest, FullDeviceFailsAtTheRowThatFillsABlock)
{
    // Rows of 26 bytes: the fifth fills the first block of 128.
    const auto rows = TableOf(Rows(10, Row{kMin, 0, kMax}));
    rtl::sys::FailOnce(rtl::sys::Call::Write, ENOSPC);
    try {
        WriteTableFile(folder / "table.txt", *rows);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, 101);
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(TableSaveTest, SymbolicLinkIsFollowedAndModeKept)
{
    WriteBytes(folder / "real.txt", "old\r\n");
    ASSERT_EQ(::chmod((folder / "real.txt").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("real.txt", (folder / "link.txt").c_str()), 0);
    ASSERT_TRUE(WriteTableFile(folder / "link.txt", *table));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "real.txt"), "12 -7 0\r\n3 3 100\r\n");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "real.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.txt", "real.txt"}));
}

enum class Outcome { Quiet, Throws, Saves };

struct SaveFault {
    const char* name;
    bool existing;  // a file of that name is there before the save
    rtl::sys::Call call;
    int skip;
    int error;
    Outcome outcome;
    int code;
    std::string message;
};

void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class TableSaveFault : public testing::TestWithParam<SaveFault> {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

// Every call of the save fails once in turn: nothing is lost and the message
// names the code.
TEST_P(TableSaveFault, OldContentSurvivesAndErrorNamesTheCode)
{
    const SaveFault& c = GetParam();
    TempFolder folder;
    const std::string path = folder / "table.txt";
    const std::string old = "old content\r\n";
    if (c.existing) WriteBytes(path, old);
    const auto table = TableOf(FullTable());  // 2670 bytes: 20 blocks of 128 and 110 at the close

    rtl::sys::FailOnce(c.call, c.error, c.skip);
    switch (c.outcome) {
    case Outcome::Quiet:
        EXPECT_FALSE(WriteTableFile(path, *table));
        break;
    case Outcome::Saves:
        EXPECT_TRUE(WriteTableFile(path, *table));
        break;
    case Outcome::Throws:
        try {
            WriteTableFile(path, *table);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EInOutError& error) {
            EXPECT_EQ(error.ErrorCode, c.code);
            EXPECT_EQ(error.Message(), c.message);
        }
        break;
    }
    EXPECT_FALSE(rtl::sys::FailurePending(c.call)) << "the call was never made";

    if (c.outcome == Outcome::Saves) {
        EXPECT_EQ(ReadBytes(path), FormatTableText(*table));
        EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
    } else if (c.existing) {
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
    } else {
        EXPECT_TRUE(folder.Names().empty());
    }
}

using rtl::sys::Call;

const SaveFault kSaveFaults[] = {
    {"OpenTargetDenied", true, Call::Open, 0, EACCES, Outcome::Quiet, 0, ""},
    {"FstatTargetFails", true, Call::Fstat, 0, EIO, Outcome::Quiet, 0, ""},
    {"LockHeld", true, Call::Flock, 0, EWOULDBLOCK, Outcome::Quiet, 0, ""},
    {"RealPathFails", true, Call::RealPath, 0, ELOOP, Outcome::Quiet, 0, ""},
    {"CreateNewFileFails", true, Call::Open, 1, EACCES, Outcome::Quiet, 0, ""},
    {"ModeCannotBeKept", true, Call::Fchmod, 0, EPERM, Outcome::Quiet, 0, ""},
    {"FirstBlockDiskFull", true, Call::Write, 0, ENOSPC, Outcome::Throws, 101, "Disk full"},
    {"ThirdBlockFails", true, Call::Write, 2, EIO, Outcome::Throws, 1005, "I/O error 1005"},
    {"LastBlockAtCloseFails", true, Call::Write, 20, EFBIG, Outcome::Throws, 101, "Disk full"},
    {"FlushToDiskFails", true, Call::Fsync, 0, EIO, Outcome::Throws, 1005, "I/O error 1005"},
    {"CloseNewFileFails", true, Call::Close, 0, EDQUOT, Outcome::Throws, 101, "Disk full"},
    {"RenameDenied", true, Call::Rename, 0, EACCES, Outcome::Throws, 5, "File access denied"},
    {"RenameAcrossDevices", true, Call::Rename, 0, EXDEV, Outcome::Throws, 1018, "I/O error 1018"},
    {"CloseOldFileAfterReplacing", true, Call::Close, 1, EIO, Outcome::Saves, 0, ""},
    {"InterruptedWriteIsRetried", true, Call::Write, 1, EINTR, Outcome::Saves, 0, ""},
    {"NewFileCreateFails", false, Call::Open, 1, EMFILE, Outcome::Quiet, 0, ""},
    {"NewFileWriteFails", false, Call::Write, 0, EIO, Outcome::Throws, 1005, "I/O error 1005"},
    {"NewFileRenameFails", false, Call::Rename, 0, EROFS, Outcome::Throws, 5, "File access denied"},
};

INSTANTIATE_TEST_SUITE_P(Calls, TableSaveFault, testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return info.param.name; });

TEST(TableSaveCleanupFault, FailedRemovalStillReportsTheWriteError)
{
    TempFolder folder;
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    rtl::sys::FailOnce(Call::Write, ENOSPC);
    rtl::sys::FailOnce(Call::Unlink, EIO);
    try {
        WriteTableFile(path, *TableOf(FullTable()));
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, 101);
    }
    rtl::sys::ClearFailures();
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    // The unremoved new file is hidden beside the target, not in its place.
    for (const std::string& name : folder.Names()) {
        if (name != "table.txt") {
            EXPECT_EQ(name.front(), '.') << name;
        }
    }
}

}  // namespace
