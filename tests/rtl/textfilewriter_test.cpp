/*
 * Runs the writer against real files, devices and links and checks three things: the bytes on
 * disk, the code IOResult returns, and the names left in the folder. Each case follows the
 * writer's own order of Rewrite, Write and Close, and reads the target before or after Close to
 * tell buffered, handed-over and published data apart. Failures come either from the system
 * itself, such as /dev/full or a fifo, or from faults armed through rtl::sys just before the call
 * that should meet them. Parameterised suites repeat a scenario for files with one or two hard
 * links, and for new files with or without a temporary name.
 */
#include "rtl/textfile/textfilewriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"
#include "rtl/textfile/textfilereader.h"
#include "tests/support/tempfolder.h"

namespace {

using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::WriteBytes;

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits,
    // so a regular file's 0100640 comes back as 0640.
    return status.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask final {
public:
    // umask can only be read by setting it, so the call that installs the new mask also yields the
    // old one. The mask belongs to the whole process, not to a thread.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

class TextFileWriterTest : public testing::Test {
protected:
    // A fault that was armed but never met would otherwise strike the next test run in the same
    // process.
    void TearDown() override { rtl::sys::ClearFailures(); }

    // Comparing the whole folder listing with a single name also catches a temporary file left
    // beside the target.
    std::set<std::string> Only(const std::string& name) const { return {name}; }

    TempFolder folder;
};

TEST_F(TextFileWriterTest, NewFileHoldsWhatWasWritten)
{
    rtl::TextFileWriter writer;
    writer.Rewrite(folder / "new.txt");
    ASSERT_EQ(writer.IOResult(), 0);
    writer.Write("1 2 3");
    writer.WriteLineEnd();
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 0);
    EXPECT_EQ(ReadBytes(folder / "new.txt"), "1 2 3\r\n");
    EXPECT_EQ(folder.Names(), Only("new.txt"));
}

TEST_F(TextFileWriterTest, NewFileModeIsTheDefaultLessTheUmask)
{
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        // Destroyed at the end of each pass, so the masks replace one another instead of piling
        // up. It has to stand before Rewrite, which creates the file.
        ScopedUmask umask(mask);
        const std::string path = folder / ("mask" + std::to_string(mask) + ".txt");
        rtl::TextFileWriter writer;
        writer.Rewrite(path);
        writer.Close();
        ASSERT_EQ(writer.IOResult(), 0);
        // 0666 less 022 gives 0644, less 077 gives 0600, and less 0 stays 0666.
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << "umask " << mask;
    }
}

TEST_F(TextFileWriterTest, ReplacementHappensOnlyAtTheClose)
{
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old content\r\n");
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    // 300 bytes are two blocks of 128 and a rest of 44 that waits in the buffer until Close.
    writer.Write(std::string(300, 'n'));  // two blocks handed over already
    EXPECT_EQ(writer.IOResult(), 0);
    EXPECT_EQ(ReadBytes(path), "old content\r\n");
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 0);
    EXPECT_EQ(ReadBytes(path), std::string(300, 'n'));
    EXPECT_EQ(folder.Names(), Only("table.txt"));
}

TEST_F(TextFileWriterTest, LongerOldContentIsReplacedWhole)
{
    const std::string path = folder / "table.txt";
    // Writing 5 bytes over these 5000 without cutting the file would leave 4995 old bytes behind
    // the new ones.
    WriteBytes(path, std::string(5000, 'o'));
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    writer.Write("short");
    writer.Close();
    EXPECT_EQ(ReadBytes(path), "short");
}

TEST_F(TextFileWriterTest, AbandonedFileLeavesTheOldOne)
{
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    {
        rtl::TextFileWriter writer;
        writer.Rewrite(path);
        // Seven full blocks have gone to the system by now, yet the writer is destroyed without
        // Close, and only Close may put the new content in place.
        writer.Write(std::string(1000, 'n'));
    }
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(folder.Names(), Only("table.txt"));
}

TEST_F(TextFileWriterTest, ModeOfTheOldFileIsKept)
{
    // With this mask a plainly created file could never get 0666, only 0644, so the 0666 case
    // shows that the mode is carried over from the old file rather than left to the umask.
    ScopedUmask umask(022);
    const std::string path = folder / "table.txt";
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0666}, mode_t{0604}}) {
        WriteBytes(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        rtl::TextFileWriter writer;
        writer.Rewrite(path);
        writer.Write("new");
        writer.Close();
        ASSERT_EQ(writer.IOResult(), 0);
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadBytes(path), "new");
    }
}

TEST_F(TextFileWriterTest, SymbolicLinkIsFollowed)
{
    std::filesystem::create_directory(folder / "real");
    const std::string real = folder / "real/table.txt";
    const std::string link = folder / "link.txt";
    WriteBytes(real, "old\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory, so the writer has to do the same.
    ASSERT_EQ(::symlink("real/table.txt", link.c_str()), 0);

    rtl::TextFileWriter writer;
    writer.Rewrite(link);
    writer.Write("new");
    writer.Close();
    ASSERT_EQ(writer.IOResult(), 0);

    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the real one unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.txt", "real"}));
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "real")->path().filename(), "table.txt");
}

TEST_F(TextFileWriterTest, BytesGoToTheSystemInBlocksOf128)
{
    rtl::TextFileWriter writer;
    writer.Rewrite(folder / "new.txt");
    // Armed after Rewrite, so the first block handed over meets it. The moment the error shows up
    // tells when the system was called: not at 127 bytes, but at the 128th.
    rtl::sys::FailOnce(rtl::sys::Call::Write, EIO);
    writer.Write(std::string(127, 'a'));
    EXPECT_EQ(writer.IOResult(), 0);  // still buffered
    writer.Write("b");
    EXPECT_EQ(writer.IOResult(), 1000 + EIO);
}

TEST_F(TextFileWriterTest, RestGoesAtTheClose)
{
    rtl::TextFileWriter writer;
    // This device opens normally and refuses each write with ENOSPC, which the writer reports as
    // 101. The 9 bytes below stay in the buffer, so the error can surface only at Close.
    writer.Rewrite("/dev/full");
    ASSERT_EQ(writer.IOResult(), 0);
    writer.Write("12 -7 0\r\n");
    EXPECT_EQ(writer.IOResult(), 0);
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 101);
}

TEST_F(TextFileWriterTest, DeviceIsWrittenInPlace)
{
    rtl::TextFileWriter writer;
    writer.Rewrite("/dev/full");
    // Exactly one full block, so the write reaches the device and fails without waiting for Close.
    writer.Write(std::string(128, 'x'));
    EXPECT_EQ(writer.IOResult(), 101);

    // The same writer is opened again without a Close in between, and the earlier failure must not
    // show in the new file's result.
    writer.Rewrite("/dev/null");
    writer.Write(std::string(1000, 'x'));
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 0);
}

TEST_F(TextFileWriterTest, DeviceThatCannotBlockFailsToCreate)
{
    rtl::sys::FailOnce(rtl::sys::Call::Fcntl, EBADF, 1);
    rtl::TextFileWriter writer;
    writer.Rewrite("/dev/null");
    EXPECT_EQ(writer.IOResult(), 1000 + EBADF);
    // Shows that Rewrite really made the call that was set to fail, so the code above stems from
    // it.
    EXPECT_FALSE(rtl::sys::FailurePending(rtl::sys::Call::Fcntl));
    // A failed Rewrite leaves nothing open, hence 103 here rather than a write to the device.
    writer.Write("x");
    EXPECT_EQ(writer.IOResult(), 103);
}

TEST_F(TextFileWriterTest, FailedWriteKeepsTheOldFileAtTheClose)
{
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    rtl::sys::FailOnce(rtl::sys::Call::Write, ENOSPC);
    writer.Write(std::string(200, 'n'));
    EXPECT_EQ(writer.IOResult(), 101);
    // IOResult was already read once, but the failure stays with the file: Close reports 101 again
    // and drops the new content.
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 101);  // the file is incomplete: no replacement
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(folder.Names(), Only("table.txt"));
}

TEST_F(TextFileWriterTest, WriteWithNothingOpenRecordsFileNotOpen)
{
    rtl::TextFileWriter writer;
    writer.Write("x");
    EXPECT_EQ(writer.IOResult(), 103);
}

// One way for Rewrite to fail. make prepares the folder and returns the path to open, and code is
// what IOResult must then give. It is a function because the folder exists only once the test
// runs.
struct CreateCase {
    const char* name;
    std::function<std::string(const TempFolder&)> make;
    int code;
};

class TextFileWriterCreateFailure : public testing::TestWithParam<CreateCase> {};

TEST_P(TextFileWriterCreateFailure, RecordsCodeAndTouchesNothing)
{
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    // Taken after make, so that what the case itself sets up does not count as a change.
    const std::set<std::string> before = folder.Names();
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    EXPECT_EQ(writer.IOResult(), GetParam().code);
    // Closing after a failed Rewrite must not create anything either.
    writer.Close();
    EXPECT_EQ(folder.Names(), before);
}

// A missing folder on the way gives 2, a malformed path or a plain file used as a folder gives 3,
// and a target that exists but cannot be written as a file gives 5. The name with a NUL passes its
// length, 3, since the string would otherwise end at the NUL.
const CreateCase kCreateFailures[] = {
    {"EmptyName", [](const TempFolder&) { return std::string(); }, 3},
    {"NameWithNul", [](const TempFolder& f) { return f / std::string("a\0b", 3); }, 3},
    {"MissingFolder", [](const TempFolder& f) { return f / "missing/table.txt"; }, 2},
    {"Folder",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f / "sub");
         return f / "sub";
     },
     5},
    {"TrailingSlash", [](const TempFolder& f) { return f.Path() + "/"; }, 5},
    {"FileInPlaceOfFolder",
     [](const TempFolder& f) {
         WriteBytes(f / "plain", "x");
         return f / "plain/table.txt";
     },
     3},
    {"FifoWithoutReader",
     [](const TempFolder& f) {
         const std::string path = f / "fifo";
         // Opening a fifo write-only normally waits until a reader appears, so a writer that did
         // this would hang the test instead of returning 5.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     5},
};

// The case name becomes the test's suffix, so googletest requires it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Create, TextFileWriterCreateFailure, testing::ValuesIn(kCreateFailures),
                         [](const auto& info) { return info.param.name; });

// Renaming a new file over one of two hard links would leave the other name with the old content,
// which is why the second link changes how the file is written.
struct LinkCase {
    const char* name;
    bool secondLink;  // written in place rather than replaced
};

// Without this googletest would print the struct as raw bytes, including a pointer.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

const LinkCase kLinkCases[] = {{"OneLink", false}, {"TwoLinks", true}};

class TextFileWriterLinks : public testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override
    {
        WriteBytes(path, "old\r\n");
        if (GetParam().secondLink) {
            ASSERT_EQ(::link(path.c_str(), (folder / "other.txt").c_str()), 0);
        }
    }
    void TearDown() override { rtl::sys::ClearFailures(); }

    TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    const std::string path = folder / "table.txt";
};

// The lock comes before any cut: a file in use keeps its content.
TEST_P(TextFileWriterLinks, FileBeingReadIsLeftWholeAndFailsToCreate)
{
    rtl::TextFileReader reader;
    reader.Open(path);
    ASSERT_EQ(reader.IOResult(), 0);

    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    EXPECT_EQ(writer.IOResult(), 5);
    EXPECT_EQ(ReadBytes(path), "old\r\n");

    // Closing the reader frees the file, and the same writer can then open it despite its earlier
    // failure.
    reader.Close();
    writer.Rewrite(path);
    EXPECT_EQ(writer.IOResult(), 0);
}

// A file holds what reached it before a failed write, and nothing after it.
TEST_P(TextFileWriterLinks, NothingReachesTheFileAfterAFailedWrite)
{
    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    writer.Write(std::string(128, 'a'));
    ASSERT_EQ(writer.IOResult(), 0);
    rtl::sys::FailOnce(rtl::sys::Call::Write, EIO);
    writer.Write(std::string(128, 'b'));
    EXPECT_EQ(writer.IOResult(), 1000 + EIO);
    // The injected fault is used up by now, so the system would accept this block. The writer
    // itself has to hold it back.
    writer.Write(std::string(128, 'c'));
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 1000 + EIO) << "the close tells the file is incomplete";
    // With two links the first block went straight into the file and stays there. With one link it
    // went into the new file, which is dropped, so the old content remains.
    EXPECT_EQ(ReadBytes(path), GetParam().secondLink ? std::string(128, 'a') : "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(Links, TextFileWriterLinks, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return info.param.name; });

struct NewFileCase {
    const char* name;
    bool unnamed;  // false: the file system refuses unnamed files
};

void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class TextFileWriterNewFile : public testing::TestWithParam<NewFileCase> {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

// While the rows are written, a killed save would leave the folder as it is
// seen here: an unnamed new file has no name to leave behind.
TEST_P(TextFileWriterNewFile, HasANameOnlyWhereUnnamedFilesAreRefused)
{
    TempFolder folder;
    // Only the unnamed case depends on the file system, as the named one forces the refusal
    // itself.
    if (GetParam().unnamed && !testing_files::UnnamedFilesAllowed(folder.Path()))
        GTEST_SKIP() << "the test folder's file system makes no unnamed files";
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    // EOPNOTSUPP is what a file system without unnamed files answers, and the writer must then
    // fall back to a named temporary file instead of failing.
    if (!GetParam().unnamed) rtl::sys::FailOnce(rtl::sys::Call::OpenTmpFile, EOPNOTSUPP);

    rtl::TextFileWriter writer;
    writer.Rewrite(path);
    writer.Write(std::string(300, 'n'));
    ASSERT_EQ(writer.IOResult(), 0);
    const std::set<std::string> whileWriting = folder.Names();
    if (GetParam().unnamed) {
        EXPECT_EQ(whileWriting, std::set<std::string>{"table.txt"});
    } else {
        ASSERT_EQ(whileWriting.size(), 2u);
        // The temporary name comes first in the set because a dot sorts before a letter. rfind
        // with position 0 tests only the start of the string.
        EXPECT_EQ(whileWriting.begin()->rfind(".table.txt.", 0), 0u) << *whileWriting.begin();
    }
    writer.Close();
    EXPECT_EQ(writer.IOResult(), 0);
    EXPECT_EQ(ReadBytes(path), std::string(300, 'n'));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"table.txt"});
}

INSTANTIATE_TEST_SUITE_P(NewFiles, TextFileWriterNewFile,
                         testing::Values(NewFileCase{"Unnamed", true}, NewFileCase{"Named", false}),
                         [](const auto& info) { return info.param.name; });

// Both writers live in one process, where classic POSIX record locks do not conflict, so the
// refusal cannot rest on those alone. The failed attempt must also leave the first writer able to
// finish.
TEST_F(TextFileWriterTest, FileBeingWrittenFailsToCreateAgain)
{
    const std::string path = folder / "table.txt";
    WriteBytes(path, "old\r\n");
    rtl::TextFileWriter first;
    first.Rewrite(path);
    ASSERT_EQ(first.IOResult(), 0);
    rtl::TextFileWriter second;
    second.Rewrite(path);
    EXPECT_EQ(second.IOResult(), 5);
    first.Write("first");
    first.Close();
    EXPECT_EQ(ReadBytes(path), "first");
}

}  // namespace
