// Saving on the file systems and targets that users meet beyond a plain
// local folder: an append-only folder, a bind-mounted file, a name another
// save renames over, files with state a rename would drop, long Cyrillic
// names on exFAT and NTFS, FUSE drivers that hide a file open at a rename,
// and the targets that refuse the save. Every case mounts what it needs in a
// mount namespace of its own and skips, saying why, where it cannot.

#include <acl/libacl.h>
#include <arpa/inet.h>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/faultinjection.h"
#include "table/tfunction.h"
#include "tablefile/tablewriter.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"
#include "tests/support/mounts.h"
#include "tests/support/rows.h"

namespace {

using rtl::sys::Call;
using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::WriteBytes;
using testing_mounts::ImageMount;
using testing_mounts::Kind;
using testing_mounts::SshfsMount;

enum class Mount { TestFolder, Ext4, Exfat, Ntfs, Sshfs };
enum class Way { Rename, InPlace, None };
enum class Actor { Root, User };

constexpr int kSaved = 0;
constexpr char kName[] = "t.txt";
const std::string kOld = "old content\r\n";
// 255 bytes, the longest name there is: an ASCII letter, then 127 two-byte
// letters, so that byte 200 falls inside a letter.
const std::string kLongCyrillicName = "a" + [] {
    std::string letters;
    for (int i = 0; i < 127; ++i) letters += "я";
    return letters;
}();

std::optional<int> InodeFlagsOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    int flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    if (!read) return std::nullopt;
    return flags;
}

void AddInodeFlags(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    int now = 0;
    ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &now), 0);
    now |= flags;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &now), 0) << std::strerror(errno);
    ::close(fd);
}

std::uint32_t DosAttributesOf(const std::string& path)
{
    std::uint32_t attributes = 0;
    EXPECT_EQ(::getxattr(path.c_str(), "system.ntfs_attrib_be", &attributes, sizeof attributes),
              static_cast<ssize_t>(sizeof attributes));
    return attributes;
}

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool Hidden(const std::set<std::string>& names)
{
    for (const std::string& name : names)
        if (name.rfind(".fuse_hidden", 0) == 0) return true;
    return false;
}

// What the calls of one save let a case do or see at its moments.
struct Watch {
    std::string path;    // the name saved under
    std::string folder;  // its folder
    bool renameOverAtTheLock = false;
    bool raced = false;
    bool renaming = false;
    std::optional<std::set<std::string>> namesAfterRename;
};

Watch watch;

void Observe(Call call)
{
    if (call == Call::Flock && watch.renameOverAtTheLock && !watch.raced) {
        // Another save renames its file over the name just before this
        // save's lock.
        watch.raced = true;
        WriteBytes(watch.folder + "/.other", "other\r\n");
        EXPECT_EQ(::rename((watch.folder + "/.other").c_str(), watch.path.c_str()), 0) << std::strerror(errno);
        return;
    }
    if (call == Call::Rename) {
        watch.renaming = true;
    } else if (watch.renaming && !watch.namesAfterRename) {
        watch.namesAfterRename = TempFolder::NamesIn(watch.folder);
    }
}

class SaveOnFileSystem;

struct FileSystemCase {
    const char* name;
    Mount mount;
    // Makes the target (and whatever is around it) before the save.
    void (*prepare)(SaveOnFileSystem& test);
    Actor actor;
    int result;  // kSaved, or the code of the error box
    Way way;
    // Checks what the case is about once the save has ended.
    void (*check)(SaveOnFileSystem& test);
    bool renameOverAtTheLock = false;
};

void PrintTo(const FileSystemCase& c, std::ostream* os) { *os << c.name; }

class SaveOnFileSystem : public testing::TestWithParam<FileSystemCase> {
public:
    std::string Dir() const { return folder_; }
    std::string Path() const { return folder_ + "/" + name_; }
    std::string Server() const { return sshfs_ ? sshfs_->Server() : folder_; }
    void SetName(const std::string& name) { name_ = name; }
    void BindMount(const std::string& from, const std::string& onto, unsigned long flags = 0)
    {
        ASSERT_EQ(::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        bound_.push_back(onto);
        if (flags != 0) {
            ASSERT_EQ(::mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | flags, nullptr), 0)
                << std::strerror(errno);
        }
    }

protected:
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount and to act as another user";
        if (const std::string why = testing_mounts::MakeMountsPrivate(); !why.empty()) GTEST_SKIP() << why;
        switch (GetParam().mount) {
        case Mount::TestFolder:
            folder_ = base_ / "dir";
            ASSERT_EQ(::chmod(base_.Path().c_str(), 0755), 0);
            ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
            break;
        case Mount::Ext4: Mount(Kind::Ext4); break;
        case Mount::Exfat: Mount(Kind::Exfat); break;
        case Mount::Ntfs: Mount(Kind::Ntfs); break;
        case Mount::Sshfs:
            sshfs_.emplace(base_);
            if (!sshfs_->Mounted()) GTEST_SKIP() << sshfs_->Error();
            folder_ = sshfs_->Path();
            break;
        }
    }

    void TearDown() override
    {
        rtl::sys::ObserveCalls(nullptr);
        rtl::sys::ClearFailures();
        for (auto at = bound_.rbegin(); at != bound_.rend(); ++at) ::umount2(at->c_str(), MNT_DETACH);
    }

    // Names in the folder once a FUSE driver has let go of the files the
    // save closed (it does that after the close has returned).
    std::set<std::string> SettledNames() const
    {
        std::set<std::string> names = TempFolder::NamesIn(folder_);
        for (int poll = 0; poll < 100 && Hidden(names); ++poll) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            names = TempFolder::NamesIn(folder_);
        }
        return names;
    }

    int SaveAs(Actor actor, const tfunction& table)
    {
        const auto save = [&] {
            return SaveTableFile(Path(), table).code;
        };
        if (actor == Actor::Root) return save();
        const auto outcome = testing_files::RunInChild(save, testing_files::kNobody);
        EXPECT_TRUE(outcome.value) << outcome.failure;
        return outcome.value.value_or(-1);
    }

private:
    void Mount(Kind kind)
    {
        image_.emplace(base_, kind);
        if (!image_->Mounted()) GTEST_SKIP() << image_->Error();
        folder_ = image_->Path();
    }

    TempFolder base_;
    std::optional<ImageMount> image_;
    std::optional<SshfsMount> sshfs_;
    std::string folder_;
    std::string name_ = kName;
    std::vector<std::string> bound_;
};

TEST_P(SaveOnFileSystem, SavesTheWayTheTargetAllowsOrSaysWhyNot)
{
    const FileSystemCase& c = GetParam();
    WriteBytes(Path(), kOld);
    c.prepare(*this);
    if (IsSkipped() || HasFatalFailure()) return;

    const ino_t before = InodeOf(Path());
    const std::set<std::string> namesBefore = TempFolder::NamesIn(Dir());
    const auto table = testing_rows::TableOf({{12, -7, 0}, {3, 3, 100}});
    watch = Watch{};
    watch.path = Path();
    watch.folder = Dir();
    watch.renameOverAtTheLock = c.renameOverAtTheLock;
    rtl::sys::ObserveCalls(Observe);
    const int result = SaveAs(c.actor, *table);
    rtl::sys::ObserveCalls(nullptr);

    EXPECT_EQ(result, c.result) << "saved 0, else the box's code";
    EXPECT_EQ(ReadBytes(Path()), c.result == kSaved ? FormatTableText(*table) : kOld);
    // After another save's rename the old file is gone and its inode
    // number free for the new one: only the rename itself tells then.
    EXPECT_EQ(watch.renaming, c.way == Way::Rename) << "replaced by rename";
    if (!c.renameOverAtTheLock) {
        EXPECT_EQ(InodeOf(Path()) != before, c.way == Way::Rename) << "replaced by rename, or written in place";
    }
    if (watch.namesAfterRename) {
        EXPECT_FALSE(Hidden(*watch.namesAfterRename)) << "no file of the save was open at the rename";
    }
    EXPECT_EQ(SettledNames(), namesBefore) << "nothing is left beside the file";
    c.check(*this);
}

void NothingMore(SaveOnFileSystem&) {}

void MakeFolderAppendOnly(SaveOnFileSystem& test) { AddInodeFlags(test.Dir(), FS_APPEND_FL); }

void BindAnotherFileOnTheName(SaveOnFileSystem& test)
{
    WriteBytes(test.Dir() + "/other.txt", kOld);
    test.BindMount(test.Dir() + "/other.txt", test.Path());
}

void CheckTheBoundFileHoldsTheRows(SaveOnFileSystem& test)
{
    EXPECT_EQ(ReadBytes(test.Dir() + "/other.txt"), ReadBytes(test.Path()));
}

void GiveServerFileAttributesAclAndALink(SaveOnFileSystem& test)
{
    const std::string server = test.Server() + "/" + kName;
    ASSERT_EQ(::setxattr(server.c_str(), "user.virmeta.note", "kept", 4, 0), 0) << std::strerror(errno);
    const acl_t acl = ::acl_from_text("u::rw-,u:1234:rw-,g::r--,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const int set = ::acl_set_file(server.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    ASSERT_EQ(set, 0) << std::strerror(errno);
    ASSERT_EQ(::link(server.c_str(), (test.Server() + "/second.txt").c_str()), 0);
}

void CheckTheServerFileKeptThem(SaveOnFileSystem& test)
{
    const std::string server = test.Server() + "/" + kName;
    char note[16] = {};
    EXPECT_EQ(::getxattr(server.c_str(), "user.virmeta.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "kept");
    const acl_t acl = ::acl_get_file(server.c_str(), ACL_TYPE_ACCESS);
    ASSERT_NE(acl, nullptr);
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
    EXPECT_STREQ(text, "u::rw-,u:1234:rw-,g::r--,m::rw-,o::---");
    ::acl_free(text);
    ::acl_free(acl);
    EXPECT_EQ(ReadBytes(test.Server() + "/second.txt"), ReadBytes(server)) << "both links hold the rows";
}

void HideTheFile(SaveOnFileSystem& test)
{
    const std::uint32_t hiddenArchive = htonl(0x22);
    ASSERT_EQ(::setxattr(test.Path().c_str(), "system.ntfs_attrib_be", &hiddenArchive, sizeof hiddenArchive, 0), 0)
        << std::strerror(errno);
}

void CheckTheFileIsStillHidden(SaveOnFileSystem& test) { EXPECT_EQ(ntohl(DosAttributesOf(test.Path())), 0x22u); }

constexpr int kNoDumpNoAtime = FS_NODUMP_FL | FS_NOATIME_FL;

void GiveNoDumpAndNoAtime(SaveOnFileSystem& test) { AddInodeFlags(test.Path(), kNoDumpNoAtime); }

void GiveNoDumpAndNoAtimeThatCannotBeCarried(SaveOnFileSystem& test)
{
    GiveNoDumpAndNoAtime(test);
    // The folder's, the target's and the new file's flags are read; setting
    // the new file's is refused.
    rtl::sys::FailOnce(Call::Ioctl, EPERM, 3);
}

void CheckTheFlagsAreKept(SaveOnFileSystem& test)
{
    const std::optional<int> flags = InodeFlagsOf(test.Path());
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags & kNoDumpNoAtime, kNoDumpNoAtime);
}

void RenameTheTargetToALongCyrillicName(SaveOnFileSystem& test)
{
    const std::string old = test.Path();
    test.SetName(kLongCyrillicName);
    ASSERT_EQ(::rename(old.c_str(), test.Path().c_str()), 0) << std::strerror(errno);
}

void MakeTheFolderReadOnly(SaveOnFileSystem& test) { test.BindMount(test.Dir(), test.Dir(), MS_RDONLY); }

void MakeTheFileImmutable(SaveOnFileSystem& test) { AddInodeFlags(test.Path(), FS_IMMUTABLE_FL); }

void MakeTheFileAppendOnly(SaveOnFileSystem& test) { AddInodeFlags(test.Path(), FS_APPEND_FL); }

void LetOnlyRootWriteTheFile(SaveOnFileSystem& test) { ASSERT_EQ(::chmod(test.Path().c_str(), 0644), 0); }

constexpr int kAccessDenied = 5;

const FileSystemCase kFileSystemCases[] = {
    // Renames that would be refused: written in place, nothing left beside.
    {"AppendOnlyFolder", Mount::Ext4, MakeFolderAppendOnly, Actor::Root, kSaved, Way::InPlace, NothingMore},
    {"BindMountedFile", Mount::TestFolder, BindAnotherFileOnTheName, Actor::Root, kSaved, Way::InPlace,
     CheckTheBoundFileHoldsTheRows},
    // Another save renames its file over the name before this one locks:
    // the rows go to the file the name leads to.
    {"RenamedOverBeforeTheLockOnExt4", Mount::Ext4, [](SaveOnFileSystem&) {}, Actor::Root, kSaved, Way::Rename,
     NothingMore, true},
    {"RenamedOverBeforeTheLockOnSshfs", Mount::Sshfs, [](SaveOnFileSystem&) {}, Actor::Root, kSaved, Way::InPlace,
     NothingMore, true},
    // What a rename would drop: kept by the new file, or by writing in place.
    {"ServerAttributesAclAndLinksOverSshfs", Mount::Sshfs, GiveServerFileAttributesAclAndALink, Actor::Root, kSaved,
     Way::InPlace, CheckTheServerFileKeptThem},
    {"DosAttributesOnNtfs", Mount::Ntfs, HideTheFile, Actor::Root, kSaved, Way::Rename, CheckTheFileIsStillHidden},
    {"InodeFlags", Mount::Ext4, GiveNoDumpAndNoAtime, Actor::Root, kSaved, Way::Rename, CheckTheFlagsAreKept},
    {"InodeFlagsThatCannotBeCarried", Mount::Ext4, GiveNoDumpAndNoAtimeThatCannotBeCarried, Actor::Root, kSaved,
     Way::InPlace, CheckTheFlagsAreKept},
    // A long Cyrillic name: the new file's name is whole UTF-8, so the save
    // keeps its rename.
    {"LongCyrillicNameOnExfat", Mount::Exfat, RenameTheTargetToALongCyrillicName, Actor::Root, kSaved, Way::Rename,
     NothingMore},
    {"LongCyrillicNameOnNtfs", Mount::Ntfs, RenameTheTargetToALongCyrillicName, Actor::Root, kSaved, Way::Rename,
     NothingMore},
    // FUSE drivers hide a file open at a rename: none is, so the rename is
    // one step; sshfs writes in place.
    {"OneStepRenameOnExfat", Mount::Exfat, [](SaveOnFileSystem&) {}, Actor::Root, kSaved, Way::Rename, NothingMore},
    {"OneStepRenameOnNtfs", Mount::Ntfs, [](SaveOnFileSystem&) {}, Actor::Root, kSaved, Way::Rename, NothingMore},
    {"NoRenameOnSshfs", Mount::Sshfs, [](SaveOnFileSystem&) {}, Actor::Root, kSaved, Way::InPlace, NothingMore},
    // Targets that refuse the save: the box says why and nothing is written.
    {"ReadOnlyMount", Mount::TestFolder, MakeTheFolderReadOnly, Actor::Root, kAccessDenied, Way::None, NothingMore},
    {"ImmutableFile", Mount::Ext4, MakeTheFileImmutable, Actor::Root, kAccessDenied, Way::None, NothingMore},
    {"AppendOnlyFile", Mount::Ext4, MakeTheFileAppendOnly, Actor::Root, kAccessDenied, Way::None, NothingMore},
    {"NoPermission", Mount::TestFolder, LetOnlyRootWriteTheFile, Actor::User, kAccessDenied, Way::None,
     NothingMore},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveOnFileSystem, testing::ValuesIn(kFileSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
