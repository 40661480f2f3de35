#include "rtl/replacementfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "rtl/inttostr.h"
#include "rtl/syscalls.h"

namespace rtl {
namespace {

// Longest part of the target's name kept in the new file's name, so that the
// new name stays within the system's limit.
constexpr std::size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 100;

// The errors of an O_TMPFILE open that say only that unnamed files are not
// to be had here (the file system, or an older kernel that takes the flag
// for O_DIRECTORY), so that a named file may still be made.
bool UnnamedUnsupported(int error) noexcept
{
    return error == EOPNOTSUPP || error == EISDIR;
}

bool SameIdentity(const struct stat& a, const struct stat& b) noexcept
{
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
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

    folder_ = sys::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool made = folder_ >= 0 && (MakeUnnamed() || (UnnamedUnsupported(errno) && MakeNamed()));
    if (made && TakeIdentity(target, status)) return true;
    Abandon();
    return false;
}

bool ReplacementFile::MakeUnnamed()
{
    fd_ = sys::OpenTmpFile(folder_, 0600);
    return fd_ >= 0;
}

bool ReplacementFile::MakeNamed()
{
    // O_EXCL never reuses a file; the name is taken only once it is ours.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = FreshName();
        fd_ = sys::OpenAt(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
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
    if (sys::Fstat(fd_, &made) != 0) return false;
    if ((made.st_uid != status.st_uid || made.st_gid != status.st_gid) &&
        sys::Fchown(fd_, status.st_uid, status.st_gid) != 0)
        return false;
    // The ACL carries the permission bits; the set-id and sticky bits are
    // not in it.
    if (sys::CopyPermissions(name_.c_str(), target, name_.c_str(), fd_) != 0) return false;
    if (sys::Fchmod(fd_, status.st_mode & 07777) != 0) return false;
    if (sys::CopyAttributes(name_.c_str(), target, name_.c_str(), fd_) != 0) return false;
    // Some changes are dropped without an error (a set-group-id bit for a
    // group the user is not in); replace only what came out whole.
    if (sys::Fstat(fd_, &made) != 0) return false;
    if (!SameIdentity(made, status)) {
        errno = EPERM;
        return false;
    }
    return true;
}

std::string ReplacementFile::FreshName() const
{
    static unsigned counter = 0;
    return "." + name_.substr(0, kMaxNamePart) + "." + IntToStr(static_cast<std::int32_t>(::getpid())) + "-" +
           IntToStr(static_cast<std::int32_t>(counter++ & 0x7FFFFFFF)) + ".tmp";
}

bool ReplacementFile::LinkIn()
{
    // The file's own entry under /proc links it without privileges;
    // AT_EMPTY_PATH, where /proc is missing, needs them.
    const std::string self = "/proc/self/fd/" + IntToStr(fd_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = FreshName();
        int linked = sys::LinkAt(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) linked = sys::LinkAt(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            tempName_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int ReplacementFile::Commit()
{
    if (fd_ < 0) return EBADF;
    if (sys::Fsync(fd_) != 0) return Fail();
    if (tempName_.empty() && !LinkIn()) return Fail();
    const int closing = sys::Close(fd_);
    fd_ = -1;
    if (closing != 0) return Fail();
    if (sys::RenameAt(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) return Fail();
    tempName_.clear();  // it is the target now
    const int synced = sys::Fsync(folder_) == 0 ? 0 : errno;
    Abandon();
    return synced;
}

int ReplacementFile::Fail() noexcept
{
    const int error = errno;
    Abandon();
    return error;
}

void ReplacementFile::Abandon() noexcept
{
    if (fd_ >= 0) sys::Close(fd_);
    if (!tempName_.empty()) sys::UnlinkAt(folder_, tempName_.c_str());
    if (folder_ >= 0) sys::Close(folder_);
    fd_ = -1;
    folder_ = -1;
    tempName_.clear();
    name_.clear();
}

}  // namespace rtl
