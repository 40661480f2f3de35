#pragma once

// The system calls the text files make, behind one seam. Each wrapper calls
// the system (or the library it names) directly unless the seam under it
// (rtl/sys/callseam.h) says that the call fails, in which case it returns
// the failure with the seam's errno instead. Only the text files go through
// here; a descriptor they own is a UniqueFd (rtl/sys/uniquefd.h).

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace rtl::sys {

// Thin wrappers: same arguments, results and errno as the calls they name.
int Open(const char* path, int flags, mode_t mode = 0);
// openat(2); counted as Call::Open.
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0);
// An unnamed regular file in `folder`, open for writing (O_TMPFILE).
int OpenTmpFile(int folder, mode_t mode);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t Write(int fd, const void* buffer, std::size_t size);
int Fsync(int fd);
int Ftruncate(int fd, off_t length);
// Always releases `fd`, also when it reports a failure.
int Close(int fd);
int Flock(int fd, int operation);
int Fstat(int fd, struct stat* status);
// stat(2): the file `path` leads to, symbolic links followed.
int Stat(const char* path, struct stat* status);
// statx(2) of the open file `fd` itself (AT_EMPTY_PATH), asking for `mask`.
int Statx(int fd, unsigned mask, struct statx* status);
int Fstatfs(int fd, struct statfs* status);
int FcntlSetFlags(int fd, int flags);
int FcntlGetFlags(int fd);
// The inode flags that chattr(1) sets (FS_IOC_GETFLAGS, FS_IOC_SETFLAGS);
// counted as Call::Ioctl.
int GetInodeFlags(int fd, int* flags);
int SetInodeFlags(int fd, int flags);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
// libacl's perm_copy_fd: the permission bits and access ACL of `from` onto
// `to`; the paths only name the files in the library's messages.
int CopyPermissions(const char* fromPath, int from, const char* toPath, int to);
// libattr's attr_copy_fd: every extended attribute of `from` that is not a
// permission (those are CopyPermissions' part) onto `to`.
int CopyAttributes(const char* fromPath, int from, const char* toPath, int to);
// fgetxattr(2) and fsetxattr(2), for one attribute that no listing shows.
ssize_t GetXattr(int fd, const char* name, void* value, std::size_t size);
int SetXattr(int fd, const char* name, const void* value, std::size_t size);
int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags);
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);
int UnlinkAt(int folder, const char* name);
// The absolute path with every symbolic link resolved, or nullopt with errno.
std::optional<std::string> RealPath(const char* path);

}  // namespace rtl::sys
