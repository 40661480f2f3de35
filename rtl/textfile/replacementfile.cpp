#include "rtl/textfile/replacementfile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "rtl/base/ioerror.h"
#include "rtl/numbers/inttostr.h"
#include "rtl/sys/syscalls.h"

namespace rtl {
namespace {

// Longest part of the target's name kept in the new file's name, so that the
// new name stays within the system's limit.
constexpr std::size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 100;

// The inode flags that belong to a regular file and that a new file can be
// given: chattr's s u c S d A j t C m x. The immutable and append-only flags
// are not among them: a target that has them cannot be opened for writing.
constexpr int kCarriedInodeFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                                   FS_NOATIME_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL |
                                   FS_NOCOMP_FL | FS_DAX_FL;

// NTFS keeps a file's DOS attributes (hidden, system, archive) here; no
// listing of extended attributes shows it.
constexpr char kDosAttributes[] = "system.ntfs_attrib_be";

// The errors of an O_TMPFILE open that say only that unnamed files are not
// to be had here (the file system, or an older kernel that takes the flag
// for O_DIRECTORY), so that a named file may still be made.
bool UnnamedUnsupported(int error) noexcept
{
    return error == EOPNOTSUPP || error == EISDIR;
}

// The errors that say a file system keeps no inode flags or no attribute of
// that name: nothing there for a rename to lose.
bool NothingKept(int error) noexcept
{
    return error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS || error == ENODATA;
}

// The inode flags of `fd`, 0 on a file system that keeps none; nullopt when
// they cannot be read.
std::optional<int> InodeFlagsOf(int fd)
{
    int flags = 0;
    if (sys::GetInodeFlags(fd, &flags) == 0) return flags;
    if (NothingKept(errno)) return 0;
    return std::nullopt;
}

// The DOS attributes of `fd`, 0 where the file system has none; nullopt when
// they cannot be read.
std::optional<std::uint32_t> DosAttributesOf(int fd)
{
    std::uint32_t attributes = 0;
    const ssize_t size = sys::GetXattr(fd, kDosAttributes, &attributes, sizeof attributes);
    if (size == static_cast<ssize_t>(sizeof attributes)) return attributes;
    if (size < 0 && NothingKept(errno)) return 0;
    return std::nullopt;
}

bool SameIdentity(const struct stat& a, const struct stat& b) noexcept
{
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// The first `limit` bytes of `name` at most, not cut inside a UTF-8
// character: exFAT and NTFS refuse a name that is not whole UTF-8.
std::string NamePart(const std::string& name, std::size_t limit)
{
    if (name.size() <= limit) return name;
    std::size_t cut = limit;
    // A character has at most three continuation bytes (10xxxxxx).
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++back) --cut;
    return name.substr(0, cut);
}

}  // namespace

bool ReplacementFile::Create(const std::string& path, int target, const struct stat& status)
{
    Abandon();
    const std::optional<std::string> real = sys::RealPath(path.c_str());
    if (!real) return false;
    const std::size_t slash = real->rfind('/');
    if (slash == std::string::npos || slash + 1 == real->size()) return false;
    const std::string folder = slash == 0 ? "/" : real->substr(0, slash);
    name_ = real->substr(slash + 1);

    folder_.Reset(sys::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool made = folder_.IsOpen() && RenameCanReplace(target, status) &&
                      (MakeUnnamed() || (UnnamedUnsupported(errno) && MakeNamed()));
    if (made && TakeIdentity(target, status)) return true;
    Abandon();
    return false;
}

bool ReplacementFile::RenameCanReplace(int target, const struct stat& status)
{
    // A file mounted on its name cannot be renamed over (EBUSY). A kernel
    // without statx cannot tell; there the refused rename is reported.
    struct statx mount {};
    if (sys::Statx(target, STATX_INO, &mount) != 0) {
        if (errno != ENOSYS) return false;
    } else if ((mount.stx_attributes_mask & mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
        return false;
    }
    // An append-only folder takes new names but removes none, so the rename
    // would be refused and the new file left there for good; an immutable
    // one takes neither.
    const std::optional<int> folderFlags = InodeFlagsOf(folder_.Get());
    if (!folderFlags || (*folderFlags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) return false;
    // A FUSE file system on no local disk keeps its files elsewhere, with
    // attributes, ACLs and links that it does not show.
    struct statfs system {};
    if (sys::Fstatfs(target, &system) != 0) return false;
    return !(system.f_type == FUSE_SUPER_MAGIC && ::major(status.st_dev) == 0);
}

bool ReplacementFile::MakeUnnamed()
{
    fd_.Reset(sys::OpenTmpFile(folder_.Get(), 0600));
    return fd_.IsOpen();
}

bool ReplacementFile::MakeNamed()
{
    // O_EXCL never reuses a file; the name is taken only once it is ours.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = FreshName();
        fd_.Reset(sys::OpenAt(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600));
        if (fd_.IsOpen()) {
            tempName_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ReplacementFile::TakeIdentity(int target, const struct stat& status)
{
    // Owner first: a change of owner clears the set-id bits and file
    // capabilities, which the copies after it then bring back.
    struct stat made {};
    const int fd = fd_.Get();
    if (sys::Fstat(fd, &made) != 0) return false;
    if ((made.st_uid != status.st_uid || made.st_gid != status.st_gid) &&
        sys::Fchown(fd, status.st_uid, status.st_gid) != 0)
        return false;
    // The ACL carries the permission bits; the set-id and sticky bits are
    // not in it.
    if (sys::CopyPermissions(name_.c_str(), target, name_.c_str(), fd) != 0) return false;
    if (sys::Fchmod(fd, status.st_mode & 07777) != 0) return false;
    if (sys::CopyAttributes(name_.c_str(), target, name_.c_str(), fd) != 0) return false;
    if (!CarryInodeFlags(target) || !CarryDosAttributes(target)) return false;
    // Some changes are dropped without an error (a set-group-id bit for a
    // group the user is not in); replace only what came out whole.
    if (sys::Fstat(fd, &made) != 0) return false;
    if (!SameIdentity(made, status)) {
        errno = EPERM;
        return false;
    }
    return true;
}

bool ReplacementFile::CarryInodeFlags(int target)
{
    // A new file may also have taken flags from its folder that the target
    // does not have.
    const std::optional<int> wanted = InodeFlagsOf(target);
    const std::optional<int> made = InodeFlagsOf(fd_.Get());
    if (!wanted || !made) return false;
    if ((*made & kCarriedInodeFlags) == (*wanted & kCarriedInodeFlags)) return true;
    if (sys::SetInodeFlags(fd_.Get(), (*made & ~kCarriedInodeFlags) | (*wanted & kCarriedInodeFlags)) != 0) return false;
    const std::optional<int> given = InodeFlagsOf(fd_.Get());
    return given && (*given & kCarriedInodeFlags) == (*wanted & kCarriedInodeFlags);
}

bool ReplacementFile::CarryDosAttributes(int target)
{
    const std::optional<std::uint32_t> wanted = DosAttributesOf(target);
    const std::optional<std::uint32_t> made = DosAttributesOf(fd_.Get());
    if (!wanted || !made) return false;
    if (*made == *wanted) return true;
    if (sys::SetXattr(fd_.Get(), kDosAttributes, &*wanted, sizeof *wanted) != 0) return false;
    const std::optional<std::uint32_t> given = DosAttributesOf(fd_.Get());
    return given && *given == *wanted;
}

std::string ReplacementFile::FreshName() const
{
    static unsigned counter = 0;
    return "." + NamePart(name_, kMaxNamePart) + "." + IntToStr(static_cast<std::int32_t>(::getpid())) + "-" +
           IntToStr(static_cast<std::int32_t>(counter++ & 0x7FFFFFFF)) + ".tmp";
}

bool ReplacementFile::LinkIn()
{
    // The file's own entry under /proc links it without privileges;
    // AT_EMPTY_PATH, where /proc is missing, needs them.
    const std::string self = "/proc/self/fd/" + IntToStr(fd_.Get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = FreshName();
        int linked = sys::LinkAt(AT_FDCWD, self.c_str(), folder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)
            linked = sys::LinkAt(fd_.Get(), "", folder_.Get(), name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            tempName_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int ReplacementFile::Seal()
{
    if (!fd_.IsOpen()) return InOutCodeFromErrno(EBADF);
    if (sys::Fsync(fd_.Get()) != 0) return Fail();
    if (tempName_.empty() && !LinkIn()) return Fail();
    if (fd_.Close() != 0) return Fail();
    return 0;
}

int ReplacementFile::Rename()
{
    if (fd_.IsOpen() || tempName_.empty()) return InOutCodeFromErrno(EBADF);
    if (sys::RenameAt(folder_.Get(), tempName_.c_str(), folder_.Get(), name_.c_str()) != 0) return Fail();
    tempName_.clear();  // it is the target now
    const int synced = sys::Fsync(folder_.Get()) == 0 ? 0 : InOutCodeFromErrno(errno);
    Abandon();
    return synced;
}

int ReplacementFile::Fail() noexcept
{
    const int code = InOutCodeFromErrno(errno);
    Abandon();
    return code;
}

void ReplacementFile::Abandon() noexcept
{
    fd_.Reset();
    if (!tempName_.empty()) sys::UnlinkAt(folder_.Get(), tempName_.c_str());
    folder_.Reset();
    tempName_.clear();
    name_.clear();
}

}  // namespace rtl
