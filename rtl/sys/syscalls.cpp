/*
 * Puts one question to the seam before handing work to the kernel or a library: each wrapper asks
 * CallFails for its Call value, and on true returns failure with the errno the seam has set.
 * Otherwise arguments, result and errno pass through unchanged, and nothing is retried here. Close
 * differs in that it reaches the system even when told to fail, and RealPath reports failure as
 * nullopt instead of -1. The wrappers keep no state of their own.
 */
#include "rtl/sys/syscalls.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "rtl/sys/callseam.h"

namespace rtl::sys {

int Open(const char* path, int flags, mode_t mode)
{
    if (CallFails(Call::Open)) return -1;
    return ::open(path, flags, mode);
}

int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    if (CallFails(Call::Open)) return -1;
    return ::openat(folder, name, flags, mode);
}

int OpenTmpFile(int folder, mode_t mode)
{
    if (CallFails(Call::OpenTmpFile)) return -1;
    // The dot names the folder itself, since O_TMPFILE takes a directory and not a file name.
    // O_EXCL is left out because it would forbid linking the file into the folder later.
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
}

ssize_t Read(int fd, void* buffer, std::size_t size)
{
    if (CallFails(Call::Read)) return -1;
    return ::read(fd, buffer, size);
}

ssize_t Write(int fd, const void* buffer, std::size_t size)
{
    if (CallFails(Call::Write)) return -1;
    // The count may be less than `size`, and EINTR comes back as it is; looping over the rest is
    // the caller's part.
    return ::write(fd, buffer, size);
}

int Fsync(int fd)
{
    if (CallFails(Call::Fsync)) return -1;
    return ::fsync(fd);
}

int Ftruncate(int fd, off_t length)
{
    if (CallFails(Call::Ftruncate)) return -1;
    return ::ftruncate(fd, length);
}

int Close(int fd)
{
    if (CallFails(Call::Close)) {
        // A forced failure must still release the descriptor, or it would leak, because callers
        // treat it as gone whatever the result. The real close may overwrite errno, so the seam's
        // error is saved around it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int Flock(int fd, int operation)
{
    if (CallFails(Call::Flock)) return -1;
    return ::flock(fd, operation);
}

int Fstat(int fd, struct stat* status)
{
    if (CallFails(Call::Fstat)) return -1;
    return ::fstat(fd, status);
}

int Stat(const char* path, struct stat* status)
{
    if (CallFails(Call::Stat)) return -1;
    return ::stat(path, status);
}

int Statx(int fd, unsigned mask, struct statx* status)
{
    if (CallFails(Call::Statx)) return -1;
    // With AT_EMPTY_PATH the empty path means `fd` itself, so a rename of the file in the meantime
    // does not matter.
    return ::statx(fd, "", AT_EMPTY_PATH, mask, status);
}

int Fstatfs(int fd, struct statfs* status)
{
    if (CallFails(Call::Fstatfs)) return -1;
    return ::fstatfs(fd, status);
}

int FcntlSetFlags(int fd, int flags)
{
    if (CallFails(Call::Fcntl)) return -1;
    return ::fcntl(fd, F_SETFL, flags);
}

int FcntlGetFlags(int fd)
{
    if (CallFails(Call::Fcntl)) return -1;
    return ::fcntl(fd, F_GETFL);
}

int GetInodeFlags(int fd, int* flags)
{
    if (CallFails(Call::Ioctl)) return -1;
    return ::ioctl(fd, FS_IOC_GETFLAGS, flags);
}

int SetInodeFlags(int fd, int flags)
{
    if (CallFails(Call::Ioctl)) return -1;
    // This ioctl reads the flags through a pointer, hence the address of the by-value parameter.
    // It replaces the whole set, so a caller that wants to keep other flags must read and merge
    // them first.
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
}

int Fchmod(int fd, mode_t mode)
{
    if (CallFails(Call::Fchmod)) return -1;
    return ::fchmod(fd, mode);
}

int Fchown(int fd, uid_t owner, gid_t group)
{
    if (CallFails(Call::Fchown)) return -1;
    return ::fchown(fd, owner, group);
}

int CopyPermissions(const char* fromPath, int from, const char* toPath, int to)
{
    if (CallFails(Call::CopyPermissions)) return -1;
    return ::perm_copy_fd(fromPath, from, toPath, to, nullptr);
}

int CopyAttributes(const char* fromPath, int from, const char* toPath, int to)
{
    if (CallFails(Call::CopyAttributes)) return -1;
    // No check function: libattr's own rule (/etc/xattr.conf) leaves out the
    // ACLs and what only the kernel may write.
    return ::attr_copy_fd(fromPath, from, toPath, to, nullptr, nullptr);
}

ssize_t GetXattr(int fd, const char* name, void* value, std::size_t size)
{
    if (CallFails(Call::GetXattr)) return -1;
    return ::fgetxattr(fd, name, value, size);
}

int SetXattr(int fd, const char* name, const void* value, std::size_t size)
{
    if (CallFails(Call::SetXattr)) return -1;
    // Flags of 0 create the attribute or replace an existing one.
    return ::fsetxattr(fd, name, value, size, 0);
}

int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (CallFails(Call::Link)) return -1;
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (CallFails(Call::Rename)) return -1;
    return ::renameat(fromFolder, from, toFolder, to);
}

int UnlinkAt(int folder, const char* name)
{
    if (CallFails(Call::Unlink)) return -1;
    return ::unlinkat(folder, name, 0);
}

std::optional<std::string> RealPath(const char* path)
{
    if (CallFails(Call::RealPath)) return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, so it must go back through
    // free, also if building the string throws.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

}  // namespace rtl::sys
