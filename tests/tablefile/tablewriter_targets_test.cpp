// Saving over every kind of target in every kind of folder: what the file
// holds afterwards, what it kept of itself, what the user is told and what is
// left in the folder. Cases that need an ordinary user run the save in a
// child process that drops root; the full disk and the exhausted inode table
// are small tmpfs mounts.

#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "rtl/base/ioerror.h"
#include "table/tfunction.h"
#include "tablefile/tablewriter.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"
#include "tests/support/tmpfsmount.h"
#include "tests/support/rows.h"

namespace {

using testing_files::kNobody;
using testing_files::kNoGroup;
using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::TmpfsMount;
using testing_files::WriteBytes;

// Checks saving a table over a target by building each situation on disk, running one real save
// and comparing the disk before and after. Each row of kTargetCases drives one run: root makes the
// folder, puts the target in it, and only then seals the folder, because a full disk or an
// exhausted inode table would leave no room for the target. The owner, mode, links, inode,
// attributes and folder names are recorded after sealing. The save runs in a child process, so the
// test process stays root and can inspect the result whatever user the child became.
enum class Folder { Writable, NoNewFile, StickyShared, FullDisk, NoInodes };
enum class Target { New, Regular, SymbolicLink, DanglingLink, TwoHardLinks, AnotherOwner, WithAcl, WithXattr };
enum class Actor { User, Root };
// Only Rename is tested for, and only together with kSaved: an existing file must then have a new
// inode. Under InPlace, None or a failed rename it must keep the old one.
enum class Way { Rename, InPlace, None };
// Empty means the file was created but no bytes fitted; Missing means it could not even be
// created.
enum class Content { New, Old, Empty, Missing };

constexpr int kSaved = 0;
constexpr int kAccessDenied = 5;
// Expected for lack of space and for lack of inodes alike, since the system reports ENOSPC for
// both.
constexpr int kDiskFull = 101;
constexpr uid_t kOtherUser = 1234;
constexpr gid_t kOtherGroup = 1234;
const std::string kOld = "old content\r\n";

struct TargetCase {
    Folder folder;
    Target target;
    Actor actor;
    Way way;      // how the file was written
    int result;   // kSaved, or the code of the error box
    // What the real file holds after the save, which for a link is the file it leads to.
    Content content;
};

// These names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. A new enumerator needs a case here, or its tests would be named with the "?" below.
const char* NameOf(Folder folder)
{
    switch (folder) {
    case Folder::Writable: return "Writable";
    case Folder::NoNewFile: return "NoNewFile";
    case Folder::StickyShared: return "StickyShared";
    case Folder::FullDisk: return "FullDisk";
    case Folder::NoInodes: return "NoInodes";
    }
    return "?";
}

const char* NameOf(Target target)
{
    switch (target) {
    case Target::New: return "New";
    case Target::Regular: return "Regular";
    case Target::SymbolicLink: return "SymbolicLink";
    case Target::DanglingLink: return "DanglingLink";
    case Target::TwoHardLinks: return "TwoHardLinks";
    case Target::AnotherOwner: return "AnotherOwner";
    case Target::WithAcl: return "WithAcl";
    case Target::WithXattr: return "WithXattr";
    }
    return "?";
}

// GoogleTest finds this overload by its argument's namespace and prints it in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << NameOf(c.folder) << "/" << NameOf(c.target) << (c.actor == Actor::Root ? " as root" : " as user");
}

bool IsLink(Target target) { return target == Target::SymbolicLink || target == Target::DanglingLink; }
// A dangling link counts as no file: the link is there, but the save has to create what it points
// to.
bool Exists(Target target) { return target != Target::New && target != Target::DanglingLink; }

// Every extended attribute of `path` with its value, ACLs included.
std::map<std::string, std::string> AttributesOf(const std::string& path)
{
    std::map<std::string, std::string> attributes;
    std::string names(4096, '\0');
    // The "l" calls look at a link itself and do not follow it. A list longer than the buffer
    // fails with ERANGE and, like a file system without attributes, yields an empty map.
    const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
    if (length < 0) return attributes;
    names.resize(static_cast<std::size_t>(length));
    // The list is names that each end in a zero byte. For "user.a" and "user.b" it is 14 bytes
    // long: `at` goes from 0 to 7 (zero byte at 6), then to 14 (zero byte at 13), which ends the
    // loop.
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(4096, '\0');
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        // An attribute whose value cannot be read stays in the map with an empty value, so losing
        // its name still shows.
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        attributes[name] = value;
    }
    return attributes;
}

// What a save must preserve, plus the inode, which tells a replaced file from a rewritten one.
// Size and times are left out because a save changes them.
struct Identity {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    nlink_t links;
    ino_t inode;
    std::map<std::string, std::string> attributes;
};

std::optional<Identity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100640
    // becomes 0640.
    return Identity{status.st_uid, status.st_gid, status.st_mode & 07777, status.st_nlink, status.st_ino,
                    AttributesOf(path)};
}

class SaveOverTarget : public testing::TestWithParam<TargetCase> {
protected:
    std::string Dir(const std::string& name) const { return base / ("dir/" + name); }
    uid_t ActorUid() const { return GetParam().actor == Actor::Root ? 0 : kNobody; }
    gid_t ActorGid() const { return GetParam().actor == Actor::Root ? 0 : kNoGroup; }
    // The save is asked to write table.txt in every case; this is the name where the bytes should
    // end up.
    std::string RealName() const { return IsLink(GetParam().target) ? "real.txt" : "table.txt"; }

    void MakeFolder();
    void MakeTarget();
    void MakeFile(const std::string& name, uid_t uid, gid_t gid, mode_t mode);
    void MakeSymlink(const std::string& name);
    void Seal();

    TempFolder base;
    // Declared after `base` so that it is destroyed first, while the folder that holds its mount
    // point still exists.
    std::optional<TmpfsMount> mount;
};

// Leaves the folder open enough for the target to be made; Seal applies the restrictions that
// would get in the way. A skip or fatal failure here returns from this method only, so the test
// body has to check for both.
void SaveOverTarget::MakeFolder()
{
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    const std::string dir = base / "dir";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    switch (GetParam().folder) {
    // 64k is 16 pages of 4096 bytes, so Seal fills it quickly. The root of a tmpfs belongs to root
    // here, which suits the full-disk and no-inode cases, as they all run as root.
    case Folder::FullDisk: mount.emplace(dir, "size=64k,mode=0755"); break;
    case Folder::NoInodes: mount.emplace(dir, "nr_inodes=32,mode=0755"); break;
    // The folder stays root's and anyone may create files in it, but the sticky bit lets an
    // ordinary user replace only files of their own. That is why AnotherOwner is expected to be
    // written in place.
    case Folder::StickyShared: ASSERT_EQ(::chmod(dir.c_str(), 01777), 0); break;
    case Folder::Writable:
    case Folder::NoNewFile: ASSERT_EQ(::chown(dir.c_str(), ActorUid(), ActorGid()), 0); break;
    }
    if (mount && !mount->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mount->Error();
    if (GetParam().actor == Actor::User) {
        // The temporary folder may lie below one that is closed to other users, which would look
        // like a refused save. An empty result, from a child that failed, also compares unequal to
        // 0 and skips.
        const auto reach = testing_files::RunInChild([&] { return ::access(dir.c_str(), X_OK); }, kNobody);
        if (reach.value != 0) GTEST_SKIP() << "an ordinary user cannot reach " << dir << " (set TMPDIR)";
    }
}

void SaveOverTarget::MakeFile(const std::string& name, uid_t uid, gid_t gid, mode_t mode)
{
    WriteBytes(Dir(name), kOld);
    ASSERT_EQ(::chown(Dir(name).c_str(), uid, gid), 0);
    // Set explicitly because the umask applies when a file is created: under 022, a requested 0666
    // would come out as 0644 and the other user could not write to it.
    ASSERT_EQ(::chmod(Dir(name).c_str(), mode), 0);
}

void SaveOverTarget::MakeSymlink(const std::string& name)
{
    // The relative text is resolved from the link's own folder, so it leads to real.txt beside it,
    // whether or not that exists.
    ASSERT_EQ(::symlink("real.txt", Dir(name).c_str()), 0);
    // chown would follow the link and fail on a dangling one; lchown changes the link itself.
    ASSERT_EQ(::lchown(Dir(name).c_str(), ActorUid(), ActorGid()), 0);
}

void SaveOverTarget::MakeTarget()
{
    const uid_t uid = ActorUid();
    const gid_t gid = ActorGid();
    const std::string table = Dir("table.txt");
    switch (GetParam().target) {
    case Target::New: break;
    // 0640 differs from the 0644 that a new file gets under umask 022, so a replacement that
    // forgot to copy the mode is noticed.
    case Target::Regular: MakeFile("table.txt", uid, gid, 0640); break;
    case Target::SymbolicLink:
        MakeFile("real.txt", uid, gid, 0640);
        MakeSymlink("table.txt");
        break;
    case Target::DanglingLink: MakeSymlink("table.txt"); break;
    case Target::TwoHardLinks:
        MakeFile("table.txt", uid, gid, 0640);
        // Replacing table.txt by rename would leave other.txt with the old rows, so this target
        // has to be written in place.
        ASSERT_EQ(::link(table.c_str(), Dir("other.txt").c_str()), 0);
        break;
    // Mode 0666 lets the ordinary user write the file without owning it. That user cannot give a
    // new file to kOtherUser, while root can, hence InPlace for one and Rename for the other.
    case Target::AnotherOwner: MakeFile("table.txt", kOtherUser, kOtherGroup, 0666); break;
    case Target::WithAcl: {
        MakeFile("table.txt", uid, gid, 0640);
        // With an ACL, the group bits of the mode show the mask, so 0640 turns into 0660 here. The
        // identity is recorded later and therefore expects 0660.
        const acl_t acl = ::acl_from_text("u::rw-,u:1234:rw-,g::r--,m::rw-,o::---");
        ASSERT_NE(acl, nullptr);
        const int set = ::acl_set_file(table.c_str(), ACL_TYPE_ACCESS, acl);
        // Kept before acl_free, which may change errno.
        const int error = errno;
        ::acl_free(acl);
        if (set != 0) GTEST_SKIP() << "this file system takes no ACLs: " << std::strerror(error);
        break;
    }
    case Target::WithXattr:
        MakeFile("table.txt", uid, gid, 0640);
        if (::setxattr(table.c_str(), "user.virmeta.note", "kept", 4, 0) != 0)
            GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
        break;
    }
}

// Puts the folder in its final state once the target is there.
void SaveOverTarget::Seal()
{
    const std::string dir = base / "dir";
    switch (GetParam().folder) {
    // Root ignores permission bits, so this only stops an ordinary user, and the NoNewFile cases
    // all run as one.
    case Folder::NoNewFile: ASSERT_EQ(::chmod(dir.c_str(), 0555), 0); break;
    // The target got its space before the filler took the rest. Writing it in place can therefore
    // still succeed, as TwoHardLinks expects, while a new file can be created but gets no room for
    // data.
    case Folder::FullDisk: {
        const int fd = ::open(Dir("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string page(4096, 'f');
        while (::write(fd, page.data(), page.size()) > 0) {
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
        break;
    }
    case Folder::NoInodes:
        // No fixed count, because the folder and the target have already used some of the 32
        // inodes, and how many depends on the target.
        for (int i = 0;; ++i) {
            const int fd = ::open(Dir("spare" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) {
                ASSERT_EQ(errno, ENOSPC);
                // Leaves only the endless loop; the break after it leaves the switch.
                break;
            }
            ::close(fd);
        }
        break;
    case Folder::Writable:
    case Folder::StickyShared: break;
    }
}

TEST_P(SaveOverTarget, KeepsTheFileWhatItWasAndTellsTheOutcome)
{
    const TargetCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files their owners and to act as another user";
    MakeFolder();
    // ASSERT and GTEST_SKIP inside a helper return from that helper alone. Without this check the
    // test would go on with a half-built folder.
    if (IsSkipped() || HasFatalFailure()) return;
    MakeTarget();
    if (IsSkipped() || HasFatalFailure()) return;
    Seal();
    if (HasFatalFailure()) return;

    const std::string real = Dir(RealName());
    const std::optional<Identity> before = IdentityOf(real);
    // Taken after Seal, so the filler and spare files are in both lists and do not count as
    // leftovers.
    const std::set<std::string> namesBefore = TempFolder::NamesIn(base / "dir");
    const auto table = testing_rows::TableOf({{12, -7, 0}, {3, 3, 100}});
    const std::string path = Dir("table.txt");

    const auto outcome = testing_files::RunInChild(
        [&] {
            return SaveTableFile(path, *table).code;
        },
        c.actor == Actor::User ? std::optional<uid_t>(kNobody) : std::nullopt);
    ASSERT_TRUE(outcome.value) << outcome.failure;
    EXPECT_EQ(*outcome.value, c.result) << "saved 0, else the box's code";

    switch (c.content) {
    case Content::New: EXPECT_EQ(ReadBytes(real), FormatTableText(*table)); break;
    case Content::Old: EXPECT_EQ(ReadBytes(real), kOld); break;
    // The comparison of names at the end also requires the empty file to be present.
    case Content::Empty: EXPECT_EQ(ReadBytes(real), ""); break;
    case Content::Missing: EXPECT_FALSE(std::filesystem::exists(real)); break;
    }

    const std::optional<Identity> after = IdentityOf(real);
    if (Exists(c.target)) {
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->uid, before->uid);
        EXPECT_EQ(after->gid, before->gid);
        EXPECT_EQ(after->mode, before->mode);
        EXPECT_EQ(after->links, before->links);
        EXPECT_EQ(after->attributes, before->attributes) << "ACLs and extended attributes";
        if (c.way == Way::Rename && c.result == kSaved) {
            // The old file still holds its inode number while the new one is created beside it, so
            // the two numbers cannot be equal.
            EXPECT_NE(after->inode, before->inode) << "replaced by rename";
        } else {
            EXPECT_EQ(after->inode, before->inode) << "written in place or left alone";
        }
    } else if (after) {
        EXPECT_EQ(after->uid, ActorUid());
        EXPECT_EQ(after->gid, ActorGid());
        // 0666 & ~022 is 0644, so the test process is expected to run with umask 022.
        EXPECT_EQ(after->mode, 0644u) << "0666 less the umask";
        EXPECT_EQ(after->links, 1u);
    }
    if (IsLink(c.target)) {
        // is_symlink does not follow the link, so a save that renamed over the link instead of
        // over its target fails here.
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
    }
    if (c.target == Target::TwoHardLinks) {
        EXPECT_EQ(ReadBytes(Dir("other.txt")), ReadBytes(path)) << "both names hold the new rows";
    }

    std::set<std::string> namesAfter = namesBefore;
    // A save that had no file to start from may add exactly one name: table.txt for New, real.txt
    // for a dangling link. It counts even after a failed save that left the file empty.
    if (!Exists(c.target) && c.content != Content::Missing) namesAfter.insert(RealName());
    EXPECT_EQ(TempFolder::NamesIn(base / "dir"), namesAfter) << "nothing else is left in the folder";
}

// Writable and sticky folders replace by rename wherever the file keeps
// everything; elsewhere the file is written in place. A full disk keeps the
// old content where the rename was possible; no inodes leave only in place.
// A new file that cannot be made shows why.
const TargetCase kTargetCases[] = {
    {Folder::Writable, Target::New, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::Writable, Target::Regular, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::Writable, Target::SymbolicLink, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::Writable, Target::DanglingLink, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::Writable, Target::TwoHardLinks, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::Writable, Target::AnotherOwner, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::Writable, Target::AnotherOwner, Actor::Root, Way::Rename, kSaved, Content::New},
    {Folder::Writable, Target::WithAcl, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::Writable, Target::WithXattr, Actor::User, Way::Rename, kSaved, Content::New},

    {Folder::NoNewFile, Target::New, Actor::User, Way::None, kAccessDenied, Content::Missing},
    {Folder::NoNewFile, Target::Regular, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::NoNewFile, Target::SymbolicLink, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::NoNewFile, Target::DanglingLink, Actor::User, Way::None, kAccessDenied, Content::Missing},
    {Folder::NoNewFile, Target::TwoHardLinks, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::NoNewFile, Target::AnotherOwner, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::NoNewFile, Target::WithAcl, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::NoNewFile, Target::WithXattr, Actor::User, Way::InPlace, kSaved, Content::New},

    {Folder::StickyShared, Target::New, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::StickyShared, Target::Regular, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::StickyShared, Target::SymbolicLink, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::StickyShared, Target::DanglingLink, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::StickyShared, Target::TwoHardLinks, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::StickyShared, Target::AnotherOwner, Actor::User, Way::InPlace, kSaved, Content::New},
    {Folder::StickyShared, Target::WithAcl, Actor::User, Way::Rename, kSaved, Content::New},
    {Folder::StickyShared, Target::WithXattr, Actor::User, Way::Rename, kSaved, Content::New},

    {Folder::FullDisk, Target::New, Actor::Root, Way::InPlace, kDiskFull, Content::Empty},
    {Folder::FullDisk, Target::Regular, Actor::Root, Way::Rename, kDiskFull, Content::Old},
    {Folder::FullDisk, Target::SymbolicLink, Actor::Root, Way::Rename, kDiskFull, Content::Old},
    {Folder::FullDisk, Target::DanglingLink, Actor::Root, Way::InPlace, kDiskFull, Content::Empty},
    {Folder::FullDisk, Target::TwoHardLinks, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::FullDisk, Target::AnotherOwner, Actor::Root, Way::Rename, kDiskFull, Content::Old},
    {Folder::FullDisk, Target::WithAcl, Actor::Root, Way::Rename, kDiskFull, Content::Old},
    {Folder::FullDisk, Target::WithXattr, Actor::Root, Way::Rename, kDiskFull, Content::Old},

    {Folder::NoInodes, Target::New, Actor::Root, Way::None, kDiskFull, Content::Missing},
    {Folder::NoInodes, Target::Regular, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::NoInodes, Target::SymbolicLink, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::NoInodes, Target::DanglingLink, Actor::Root, Way::None, kDiskFull, Content::Missing},
    {Folder::NoInodes, Target::TwoHardLinks, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::NoInodes, Target::AnotherOwner, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::NoInodes, Target::WithAcl, Actor::Root, Way::InPlace, kSaved, Content::New},
    {Folder::NoInodes, Target::WithXattr, Actor::Root, Way::InPlace, kSaved, Content::New},
};

// Gives names such as Writable_Regular_AsUser. The actor is needed because Writable with
// AnotherOwner occurs for both, and GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(Targets, SaveOverTarget, testing::ValuesIn(kTargetCases), [](const auto& info) {
    return std::string(NameOf(info.param.folder)) + "_" + NameOf(info.param.target) +
           (info.param.actor == Actor::Root ? "_AsRoot" : "_AsUser");
});

}  // namespace
