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

#include "rtl/base/ioerror.h"
#include "tests/support/faultinjection.h"
#include "rtl/textfile/textfilereader.h"
#include "tablefile/tablereader.h"
#include "table/tfunction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/rows.h"

namespace {

using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::UnnamedFilesAllowed;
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
    ASSERT_EQ(SaveTableFile(folder / "table.txt", *table).end, rtl::FileEnd::Finished);
    EXPECT_EQ(ReadBytes(folder / "table.txt"), GetParam().bytes);

    tfunction loaded(kTableCapacity);
    ASSERT_EQ(LoadTableFile(folder / "table.txt", loaded).end, LoadEnd::Finished);
    EXPECT_EQ(RowsOf(loaded), GetParam().rows);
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
    ASSERT_EQ(SaveTableFile(folder / "table.txt", *table).end, rtl::FileEnd::Finished);
    EXPECT_EQ(ReadBytes(folder / "table.txt"), FormatTableText(*table));

    tfunction loaded(kTableCapacity);
    ASSERT_EQ(LoadTableFile(folder / "table.txt", loaded).end, LoadEnd::Finished);
    EXPECT_EQ(RowsOf(loaded), FullTable());

    tfunction fromText(kTableCapacity);
    ASSERT_EQ(LoadTableText(FormatTableText(*table), fromText).end, LoadEnd::Finished);
    EXPECT_EQ(RowsOf(fromText), FullTable());
}

// A save that did not finish, with `code` and, when given, its message.
void ExpectSaveFailed(const rtl::FileOutcome& saved, int code, const char* message = nullptr)
{
    EXPECT_NE(saved.end, rtl::FileEnd::Finished) << "no error";
    EXPECT_EQ(saved.code, code);
    if (message != nullptr) {
        EXPECT_EQ(rtl::InOutErrorMessage(saved.code), message);
    }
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
    ASSERT_EQ(SaveTableFile(folder / "table.txt", *table).end, rtl::FileEnd::Finished);
    EXPECT_EQ(ReadBytes(folder / "table.txt"), "12 -7 0\r\n3 3 100\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
}

struct OpenFailureCase {
    const char* name;
    // Prepares the folder and returns the name to save under.
    std::string (*target)(const TempFolder& folder);
    int code;
    const char* message;
    bool heldByAReader = false;  // another program is reading the file
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }

class TableSaveOpenFailure : public testing::TestWithParam<OpenFailureCase> {};

// A save that writes nothing says why, like any other failed save, and
// leaves the folder as it was.
TEST_P(TableSaveOpenFailure, FailsWithTheNearestCodeAndTouchesNothing)
{
    const OpenFailureCase& c = GetParam();
    TempFolder folder;
    const std::string path = c.target(folder);
    const std::set<std::string> before = folder.Names();
    std::error_code noFile;  // a name too long cannot even be looked at
    const bool existed = std::filesystem::is_regular_file(path, noFile);
    const std::string content = existed ? ReadBytes(path) : "";
    rtl::TextFileReader reader;
    if (c.heldByAReader) {
        reader.Open(path);
        ASSERT_EQ(reader.IOResult(), 0);
    }
    ExpectSaveFailed(SaveTableFile(path, *TableOf({{12, -7, 0}, {3, 3, 100}})), c.code, c.message);
    EXPECT_EQ(folder.Names(), before);
    if (existed) {
        EXPECT_EQ(ReadBytes(path), content);
    }
}

const OpenFailureCase kOpenFailures[] = {
    {"EmptyName", [](const TempFolder&) { return std::string(); }, 3, "Invalid filename"},
    {"MissingFolder", [](const TempFolder& f) { return f / "missing/table.txt"; }, 2, "File not found"},
    {"FolderOfThatName",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f / "table.txt");
         return f / "table.txt";
     },
     5, "File access denied"},
    {"FileBeingRead",
     [](const TempFolder& f) {
         WriteBytes(f / "table.txt", "old\r\n");
         return f / "table.txt";
     },
     5, "File access denied", true},
    {"NameTooLong", [](const TempFolder& f) { return f / std::string(256, 'n'); }, 3, "Invalid filename"},
    {"FifoWithoutReader",
     [](const TempFolder& f) {
         EXPECT_EQ(::mkfifo((f / "fifo").c_str(), 0600), 0);
         return f / "fifo";
     },
     5, "File access denied"},
};

INSTANTIATE_TEST_SUITE_P(Targets, TableSaveOpenFailure, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return info.param.name; });

TEST_F(TableSaveTest, FailureAfterCreatingThroughADanglingLinkRemovesTheLinksTarget)
{
    ASSERT_EQ(::symlink("real.txt", (folder / "link.txt").c_str()), 0);
    rtl::sys::FailOnce(rtl::sys::Call::Flock, EWOULDBLOCK);
    EXPECT_NE(SaveTableFile(folder / "link.txt", *table).end, rtl::FileEnd::Finished);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"link.txt"});
}

// Another save renames its file over the name between this save's open and
// its lock, once.
std::string racedPath;
bool raced = false;

void RenameAnotherFileOverAtTheFirstLock(rtl::sys::Call call)
{
    if (call != rtl::sys::Call::Flock || raced) return;
    raced = true;
    WriteBytes(racedPath + ".other", "other\r\n");
    ASSERT_EQ(::rename((racedPath + ".other").c_str(), racedPath.c_str()), 0);
}

TEST_F(TableSaveTest, NameReplacedBeforeTheLockStartsTheSaveAgain)
{
    racedPath = folder / "table.txt";
    raced = false;
    WriteBytes(racedPath, "old\r\n");
    rtl::sys::ObserveCalls(RenameAnotherFileOverAtTheFirstLock);
    EXPECT_EQ(SaveTableFile(racedPath, *table).end, rtl::FileEnd::Finished);
    rtl::sys::ObserveCalls(nullptr);
    EXPECT_TRUE(raced);
    EXPECT_EQ(ReadBytes(racedPath), FormatTableText(*table)) << "the rows went to the file the name leads to";
    EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
}

TEST_F(TableSaveTest, FullDeviceFailsWithDiskFull)
{
    ExpectSaveFailed(SaveTableFile("/dev/full", *table), 101, "Disk full");
}

TEST_F(TableSaveTest, FullDeviceFailsAtTheRowThatFillsABlock)
{
    // Rows of 26 bytes: the fifth fills the first block of 128.
    const auto rows = TableOf(Rows(10, Row{kMin, 0, kMax}));
    rtl::sys::FailOnce(rtl::sys::Call::Write, ENOSPC);
    ExpectSaveFailed(SaveTableFile(folder / "table.txt", *rows), 101);
    // A new file is written directly: it holds what reached it.
    EXPECT_EQ(ReadBytes(folder / "table.txt"), "");
}

TEST_F(TableSaveTest, SymbolicLinkIsFollowedAndModeKept)
{
    WriteBytes(folder / "real.txt", "old\r\n");
    ASSERT_EQ(::chmod((folder / "real.txt").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("real.txt", (folder / "link.txt").c_str()), 0);
    ASSERT_EQ(SaveTableFile(folder / "link.txt", *table).end, rtl::FileEnd::Finished);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "real.txt"), "12 -7 0\r\n3 3 100\r\n");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "real.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.txt", "real.txt"}));
}

using rtl::sys::Call;

// The target before the save: none, a file with one link (replaced by rename
// where it can be), a file with a second hard link (written in place).
enum class Target { New, Single, Linked };
// What the target holds afterwards.
enum class Remains { Old, New, Prefix, Empty, Nothing };

constexpr uid_t kOtherUser = 1234;
constexpr gid_t kOtherGroup = 1234;

struct SaveFault {
    const char* name;
    Target target;
    bool unnamed;  // false: the file system refuses unnamed files (O_TMPFILE)
    rtl::sys::Call call;
    int skip;
    int error;
    int code;  // 0: saved
    std::string message;
    Remains remains;
    bool replaced;  // the name holds a new file afterwards
    std::size_t prefix = 0;  // bytes of the new text, for Remains::Prefix
};

void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class TableSaveFault : public testing::TestWithParam<SaveFault> {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

// Every call of the save fails once in turn: the save ends with the table
// saved (in place where the replacement could not be made) or with the
// message for the code, never with a quiet nothing; a target being replaced
// keeps its old content and its owner and mode.
TEST_P(TableSaveFault, EndsSavedOrWithTheCodeAndKeepsTheFile)
{
    const SaveFault& c = GetParam();
    TempFolder folder;
    if (c.target == Target::Single && c.unnamed && !UnnamedFilesAllowed(folder.Path()))
        GTEST_SKIP() << "the test folder's file system makes no unnamed files";
    const std::string path = folder / "table.txt";
    const std::string old = "old content\r\n";
    std::set<std::string> names;
    if (c.target != Target::New) {
        WriteBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        // Another owner, so that a replacement has an owner to take on.
        if (::chown(path.c_str(), kOtherUser, kOtherGroup) != 0) GTEST_SKIP() << "needs root to give the file another owner";
        names.insert("table.txt");
    }
    if (c.target == Target::Linked) {
        ASSERT_EQ(::link(path.c_str(), (folder / "other.txt").c_str()), 0);
        names.insert("other.txt");
    }
    struct stat before {};
    ::stat(path.c_str(), &before);
    const auto table = TableOf(FullTable());  // 2670 bytes: 20 blocks of 128 and 110 at the close
    const std::string text = FormatTableText(*table);

    if (!c.unnamed) rtl::sys::FailOnce(Call::OpenTmpFile, EOPNOTSUPP);
    rtl::sys::FailOnce(c.call, c.error, c.skip);
    if (c.code == 0) {
        EXPECT_EQ(SaveTableFile(path, *table).end, rtl::FileEnd::Finished);
    } else {
        ExpectSaveFailed(SaveTableFile(path, *table), c.code, c.message.c_str());
    }
    EXPECT_FALSE(rtl::sys::FailurePending(c.call)) << "the call was never made";
    rtl::sys::ClearFailures();

    switch (c.remains) {
    case Remains::Old: EXPECT_EQ(ReadBytes(path), old); break;
    case Remains::New: EXPECT_EQ(ReadBytes(path), text); break;
    case Remains::Prefix: EXPECT_EQ(ReadBytes(path), text.substr(0, c.prefix)) << "what reached the file"; break;
    case Remains::Empty: EXPECT_EQ(ReadBytes(path), ""); break;
    case Remains::Nothing: EXPECT_FALSE(std::filesystem::exists(path)); break;
    }
    if (c.target == Target::New && c.remains != Remains::Nothing) names.insert("table.txt");
    EXPECT_EQ(folder.Names(), names) << "no new file is left behind";

    if (c.target == Target::New) return;
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << "replaced by rename, or written in place";
    EXPECT_EQ(after.st_uid, kOtherUser);
    EXPECT_EQ(after.st_gid, kOtherGroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, c.target == Target::Linked ? 2u : 1u);
    if (c.target == Target::Linked) {
        EXPECT_EQ(ReadBytes(folder / "other.txt"), ReadBytes(path));
    }
}

constexpr Target kNew = Target::New;
constexpr Target kSingle = Target::Single;
constexpr Target kLinked = Target::Linked;
constexpr bool kUnnamed = true;
constexpr bool kNamed = false;

const SaveFault kSaveFaults[] = {
    // The target cannot be opened or locked: nothing is written, and the box says why.
    {"OpenTargetDenied", kSingle, kUnnamed, Call::Open, 0, EACCES, 5, "File access denied",
     Remains::Old, false},
    {"LockHeld", kSingle, kUnnamed, Call::Flock, 0, EWOULDBLOCK, 5, "File access denied",
     Remains::Old, false},
    {"LockFails", kSingle, kUnnamed, Call::Flock, 0, ENOLCK, 1000 + ENOLCK, "I/O error 1037",
     Remains::Old, false},
    // Whether the name still leads to the locked file: a name gone meanwhile
    // starts the save again; one that cannot be looked at is taken as it is.
    {"NameGoneAfterTheLock", kSingle, kUnnamed, Call::Stat, 0, ENOENT, 0, "", Remains::New, true},
    {"NameCannotBeChecked", kSingle, kUnnamed, Call::Stat, 0, EIO, 0, "", Remains::New, true},
    // The replacement cannot be made or cannot carry the target: in place.
    {"TargetCannotBeExamined", kSingle, kUnnamed, Call::Fstat, 0, EIO, 0, "", Remains::New, false},
    {"MountCannotBeExamined", kSingle, kUnnamed, Call::Statx, 0, EIO, 0, "", Remains::New, false},
    {"KernelWithoutStatx", kSingle, kUnnamed, Call::Statx, 0, ENOSYS, 0, "", Remains::New, true},
    {"FolderFlagsUnreadable", kSingle, kUnnamed, Call::Ioctl, 0, EIO, 0, "", Remains::New, false},
    {"FolderWithoutFlags", kSingle, kUnnamed, Call::Ioctl, 0, ENOTTY, 0, "", Remains::New, true},
    {"FileSystemUnknown", kSingle, kUnnamed, Call::Fstatfs, 0, EIO, 0, "", Remains::New, false},
    {"TargetFlagsUnreadable", kSingle, kUnnamed, Call::Ioctl, 1, EIO, 0, "", Remains::New, false},
    {"NewFileFlagsUnreadable", kSingle, kUnnamed, Call::Ioctl, 2, EIO, 0, "", Remains::New, false},
    {"DosAttributesUnreadable", kSingle, kUnnamed, Call::GetXattr, 0, EIO, 0, "", Remains::New,
     false},
    {"RealPathFails", kSingle, kUnnamed, Call::RealPath, 0, ELOOP, 0, "", Remains::New, false},
    {"FolderCannotBeOpened", kSingle, kUnnamed, Call::Open, 1, EMFILE, 0, "", Remains::New, false},
    {"FolderTakesNoNewFile", kSingle, kUnnamed, Call::OpenTmpFile, 0, EACCES, 0, "", Remains::New, false},
    {"NoInodeForTheNewFile", kSingle, kUnnamed, Call::OpenTmpFile, 0, ENOSPC, 0, "", Remains::New, false},
    {"NewFileCannotBeExamined", kSingle, kUnnamed, Call::Fstat, 1, EIO, 0, "", Remains::New, false},
    {"OwnerCannotBeGiven", kSingle, kUnnamed, Call::Fchown, 0, EPERM, 0, "", Remains::New, false},
    {"PermissionsCannotBeCopied", kSingle, kUnnamed, Call::CopyPermissions, 0, EOPNOTSUPP, 0, "",
     Remains::New, false},
    {"ModeCannotBeKept", kSingle, kUnnamed, Call::Fchmod, 0, EPERM, 0, "", Remains::New, false},
    {"AttributesCannotBeCopied", kSingle, kUnnamed, Call::CopyAttributes, 0, EOPNOTSUPP, 0, "",
     Remains::New, false},
    {"IdentityCannotBeChecked", kSingle, kUnnamed, Call::Fstat, 2, EIO, 0, "", Remains::New, false},
    // No unnamed files here: a named one does the same.
    {"UnnamedFilesUnsupported", kSingle, kUnnamed, Call::OpenTmpFile, 0, EOPNOTSUPP, 0, "",
     Remains::New, true},
    {"UnnamedFilesUnknownToTheKernel", kSingle, kUnnamed, Call::OpenTmpFile, 0, EISDIR, 0, "",
     Remains::New, true},
    // Writing the replacement fails: the old file stays whole.
    {"FirstBlockDiskFull", kSingle, kUnnamed, Call::Write, 0, ENOSPC, 101, "Disk full", Remains::Old,
     false},
    {"ThirdBlockFails", kSingle, kUnnamed, Call::Write, 2, EIO, 1005, "I/O error 1005", Remains::Old,
     false},
    {"LastBlockAtCloseFails", kSingle, kUnnamed, Call::Write, 20, EFBIG, 101, "Disk full",
     Remains::Old, false},
    {"InterruptedWriteIsRetried", kSingle, kUnnamed, Call::Write, 1, EINTR, 0, "", Remains::New, true},
    {"FlushToDiskFails", kSingle, kUnnamed, Call::Fsync, 0, EIO, 1005, "I/O error 1005", Remains::Old,
     false},
    {"LinkingInFails", kSingle, kUnnamed, Call::Link, 0, ENOSPC, 101, "Disk full", Remains::Old,
     false},
    {"NameTakenWhenLinking", kSingle, kUnnamed, Call::Link, 0, EEXIST, 0, "", Remains::New, true},
    {"CloseNewFileFails", kSingle, kUnnamed, Call::Close, 0, EDQUOT, 101, "Disk full", Remains::Old,
     false},
    {"RenameDenied", kSingle, kUnnamed, Call::Rename, 0, EACCES, 5, "File access denied",
     Remains::Old, false},
    {"RenameAcrossDevices", kSingle, kUnnamed, Call::Rename, 0, EXDEV, 1018, "I/O error 1018",
     Remains::Old, false},
    // After the rename the rows are in the file; a failed folder sync is still told.
    {"FolderSyncFails", kSingle, kUnnamed, Call::Fsync, 1, EIO, 1005, "I/O error 1005",
     Remains::New, true},
    // The old file is closed before the rename, the folder after it.
    {"CloseOldFileBeforeReplacing", kSingle, kUnnamed, Call::Close, 1, EIO, 0, "", Remains::New, true},
    {"CloseFolderFails", kSingle, kUnnamed, Call::Close, 2, EIO, 0, "", Remains::New, true},

    // The same through a named new file.
    {"NamedFileCannotBeMade", kSingle, kNamed, Call::Open, 2, EACCES, 0, "", Remains::New, false},
    {"NamedFileNameTaken", kSingle, kNamed, Call::Open, 2, EEXIST, 0, "", Remains::New, true},
    {"NamedFileCannotCarryAttributes", kSingle, kNamed, Call::CopyAttributes, 0, EOPNOTSUPP, 0, "",
     Remains::New, false},
    {"NamedFileDiskFull", kSingle, kNamed, Call::Write, 0, ENOSPC, 101, "Disk full", Remains::Old,
     false},
    {"NamedFileFlushFails", kSingle, kNamed, Call::Fsync, 0, EIO, 1005, "I/O error 1005",
     Remains::Old, false},
    {"NamedFileCloseFails", kSingle, kNamed, Call::Close, 0, EIO, 1005, "I/O error 1005",
     Remains::Old, false},
    {"NamedFileRenameDenied", kSingle, kNamed, Call::Rename, 0, EACCES, 5, "File access denied",
     Remains::Old, false},
    {"NamedFileFolderSyncFails", kSingle, kNamed, Call::Fsync, 1, EIO, 1005, "I/O error 1005",
     Remains::New, true},

    // A second hard link: written in place, holding what reached it.
    {"LinkedLockHeld", kLinked, kUnnamed, Call::Flock, 0, EWOULDBLOCK, 5, "File access denied",
     Remains::Old, false},
    {"LinkedCutFails", kLinked, kUnnamed, Call::Ftruncate, 0, EIO, 1005, "I/O error 1005",
     Remains::Old, false},
    {"LinkedThirdBlockFails", kLinked, kUnnamed, Call::Write, 2, EIO, 1005, "I/O error 1005",
     Remains::Prefix, false, 256},
    {"LinkedLastBlockFails", kLinked, kUnnamed, Call::Write, 20, ENOSPC, 101, "Disk full",
     Remains::Prefix, false, 2560},
    {"LinkedFlushToDiskFails", kLinked, kUnnamed, Call::Fsync, 0, EIO, 1005, "I/O error 1005",
     Remains::New, false},
    {"LinkedCloseFails", kLinked, kUnnamed, Call::Close, 0, EDQUOT, 101, "Disk full", Remains::New,
     false},

    // No file yet: it is created and written directly. A save that fails
    // before writing removes the file it made.
    {"NewFileCreateFails", kNew, kUnnamed, Call::Open, 1, EMFILE, 4, "Too many open files",
     Remains::Nothing, false},
    {"NewFileLockHeld", kNew, kUnnamed, Call::Flock, 0, EWOULDBLOCK, 5, "File access denied",
     Remains::Nothing, false},
    {"NewFileLockFails", kNew, kUnnamed, Call::Flock, 0, ENOLCK, 1000 + ENOLCK, "I/O error 1037",
     Remains::Nothing, false},
    {"NewFileWriteFails", kNew, kUnnamed, Call::Write, 0, EIO, 1005, "I/O error 1005", Remains::Empty,
     false},
    {"NewFileFlushToDiskFails", kNew, kUnnamed, Call::Fsync, 0, EIO, 1005, "I/O error 1005",
     Remains::New, false},
    {"NewFileCloseFails", kNew, kUnnamed, Call::Close, 0, EROFS, 5, "File access denied",
     Remains::New, false},
};

INSTANTIATE_TEST_SUITE_P(Calls, TableSaveFault, testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return info.param.name; });

struct CleanupCase {
    const char* name;
    bool unnamed;
};

class TableSaveCleanupFault : public testing::TestWithParam<CleanupCase> {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

// A replacement that cannot be removed after a failed write: an unnamed one
// never had a name; a named one is left hidden beside the target.
TEST_P(TableSaveCleanupFault, FailedRemovalStillReportsTheWriteError)
{
    TempFolder folder;
    if (GetParam().unnamed && !UnnamedFilesAllowed(folder.Path()))
        GTEST_SKIP() << "the test folder's file system makes no unnamed files";
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    if (!GetParam().unnamed) rtl::sys::FailOnce(Call::OpenTmpFile, EOPNOTSUPP);
    rtl::sys::FailOnce(Call::Write, ENOSPC);
    rtl::sys::FailOnce(Call::Unlink, EIO);
    ExpectSaveFailed(SaveTableFile(path, *TableOf(FullTable())), 101);
    EXPECT_EQ(rtl::sys::FailurePending(Call::Unlink), GetParam().unnamed) << "removal needed only for a named file";
    rtl::sys::ClearFailures();
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    const std::set<std::string> names = folder.Names();
    EXPECT_EQ(names.size(), GetParam().unnamed ? 1u : 2u);
    for (const std::string& name : names) {
        if (name != "table.txt") {
            EXPECT_EQ(name.front(), '.') << name << " is hidden, not in the target's place";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NewFiles, TableSaveCleanupFault,
                         testing::Values(CleanupCase{"Unnamed", true}, CleanupCase{"Named", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
