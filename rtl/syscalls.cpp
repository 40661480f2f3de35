/*
 * Makes the system and library calls while letting a caller force chosen ones to fail and watch
 * them all go by. Each wrapper passes its Call value to Injected, which tells the observer, then
 * looks in that value's slot of `pending` and either fails the call with the stored errno or lets
 * it through. FailOnce arms a slot and ClearFailures empties them all; FailurePending tells
 * whether one is still armed. This state is global to the process, so it outlasts the code that
 * set it until it fires, is replaced or is cleared.
 */
#include "rtl/syscalls.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace rtl::sys {
namespace {

struct Pending {
    int error = 0;  // 0: nothing pending
    // Calls still to let through before the failure: with 2, the first two succeed in reaching the
    // system and the third fails.
    int skip = 0;
};

// One slot per Call, indexed by its numeric value, so a Call holds at most one armed failure. The
// slots are plain data without a lock: arm or clear them while no other thread is making calls.
std::array<Pending, kCallCount> pending;
// Read on whichever thread makes the calls (a load reads on its own).
std::atomic<CallObserver> observer{nullptr};

// True when `call` is to fail now; sets errno for the caller.
bool Injected(Call call) noexcept
{
    // The observer hears of a call before its outcome is decided, so it also sees the ones that
    // are then made to fail. It runs on the calling thread and holds that call up until it
    // returns.
    if (const CallObserver watch = observer.load(std::memory_order_acquire); watch != nullptr) watch(call);
    Pending& p = pending[static_cast<std::size_t>(call)];
    if (p.error == 0) return false;
    if (p.skip > 0) {
        --p.skip;
        return false;
    }
    errno = p.error;
    // Disarming here makes the failure happen once, so a caller that tries again reaches the
    // system.
    p.error = 0;
    return true;
}

}  // namespace

// The switch has no default, so that a compiler can warn when a new Call is left without a name.
// The result is a string literal and needs no freeing.
const char* CallName(Call call) noexcept
{
    switch (call) {
    case Call::Open: return "open";
    case Call::OpenTmpFile: return "open O_TMPFILE";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Fsync: return "fsync";
    case Call::Ftruncate: return "ftruncate";
    case Call::Close: return "close";
    case Call::Flock: return "flock";
    case Call::Fstat: return "fstat";
    case Call::Stat: return "stat";
    case Call::Statx: return "statx";
    case Call::Fstatfs: return "fstatfs";
    case Call::Fcntl: return "fcntl";
    case Call::Ioctl: return "ioctl";
    case Call::Fchmod: return "fchmod";
    case Call::Fchown: return "fchown";
    case Call::CopyPermissions: return "perm_copy_fd";
    case Call::CopyAttributes: return "attr_copy_fd";
    case Call::GetXattr: return "fgetxattr";
    case Call::SetXattr: return "fsetxattr";
    case Call::Link: return "linkat";
    case Call::Rename: return "renameat";
    case Call::Unlink: return "unlinkat";
    case Call::RealPath: return "realpath";
    }
    return "?";
}

int Open(const char* path, int flags, mode_t mode)
{
    if (Injected(Call::Open)) return -1;
    return ::open(path, flags, mode);
}

int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    // Shares the slot of Open, so a skip count for Call::Open counts both functions together.
    if (Injected(Call::Open)) return -1;
    return ::openat(folder, name, flags, mode);
}

int OpenTmpFile(int folder, mode_t mode)
{
    if (Injected(Call::OpenTmpFile)) return -1;
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
}

ssize_t Read(int fd, void* buffer, std::size_t size)
{
    if (Injected(Call::Read)) return -1;
    return ::read(fd, buffer, size);
}

ssize_t Write(int fd, const void* buffer, std::size_t size)
{
    if (Injected(Call::Write)) return -1;
    return ::write(fd, buffer, size);
}

int Fsync(int fd)
{
    if (Injected(Call::Fsync)) return -1;
    return ::fsync(fd);
}

int Ftruncate(int fd, off_t length)
{
    if (Injected(Call::Ftruncate)) return -1;
    return ::ftruncate(fd, length);
}

int Close(int fd)
{
    if (Injected(Call::Close)) {
        // The descriptor is really closed even when failure is forced, as callers do not close it
        // again. Saving errno keeps the injected error from being replaced by that close.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int Flock(int fd, int operation)
{
    if (Injected(Call::Flock)) return -1;
    return ::flock(fd, operation);
}

int Fstat(int fd, struct stat* status)
{
    if (Injected(Call::Fstat)) return -1;
    return ::fstat(fd, status);
}

int Stat(const char* path, struct stat* status)
{
    if (Injected(Call::Stat)) return -1;
    return ::stat(path, status);
}

int Statx(int fd, unsigned mask, struct statx* status)
{
    if (Injected(Call::Statx)) return -1;
    return ::statx(fd, "", AT_EMPTY_PATH, mask, status);
}

int Fstatfs(int fd, struct statfs* status)
{
    if (Injected(Call::Fstatfs)) return -1;
    return ::fstatfs(fd, status);
}

int FcntlSetFlags(int fd, int flags)
{
    if (Injected(Call::Fcntl)) return -1;
    return ::fcntl(fd, F_SETFL, flags);
}

int FcntlGetFlags(int fd)
{
    if (Injected(Call::Fcntl)) return -1;
    return ::fcntl(fd, F_GETFL);
}

int GetInodeFlags(int fd, int* flags)
{
    // Reading and setting the flags use the same slot: after FailOnce(Call::Ioctl, EIO, 1), a read
    // followed by a set lets the read through and fails the set.
    if (Injected(Call::Ioctl)) return -1;
    return ::ioctl(fd, FS_IOC_GETFLAGS, flags);
}

int SetInodeFlags(int fd, int flags)
{
    if (Injected(Call::Ioctl)) return -1;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
}

int Fchmod(int fd, mode_t mode)
{
    if (Injected(Call::Fchmod)) return -1;
    return ::fchmod(fd, mode);
}

int Fchown(int fd, uid_t owner, gid_t group)
{
    if (Injected(Call::Fchown)) return -1;
    return ::fchown(fd, owner, group);
}

int CopyPermissions(const char* fromPath, int from, const char* toPath, int to)
{
    if (Injected(Call::CopyPermissions)) return -1;
    return ::perm_copy_fd(fromPath, from, toPath, to, nullptr);
}

int CopyAttributes(const char* fromPath, int from, const char* toPath, int to)
{
    if (Injected(Call::CopyAttributes)) return -1;
    // No check function: libattr's own rule (/etc/xattr.conf) leaves out the
    // ACLs and what only the kernel may write.
    return ::attr_copy_fd(fromPath, from, toPath, to, nullptr, nullptr);
}

ssize_t GetXattr(int fd, const char* name, void* value, std::size_t size)
{
    if (Injected(Call::GetXattr)) return -1;
    return ::fgetxattr(fd, name, value, size);
}

int SetXattr(int fd, const char* name, const void* value, std::size_t size)
{
    if (Injected(Call::SetXattr)) return -1;
    return ::fsetxattr(fd, name, value, size, 0);
}

int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    // A single failure can steer a caller into its fallback: with ENOENT armed and skip 0, the
    // first linkat fails, the slot empties, and a second attempt with other arguments goes to the
    // system.
    if (Injected(Call::Link)) return -1;
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (Injected(Call::Rename)) return -1;
    return ::renameat(fromFolder, from, toFolder, to);
}

int UnlinkAt(int folder, const char* name)
{
    if (Injected(Call::Unlink)) return -1;
    return ::unlinkat(folder, name, 0);
}

std::optional<std::string> RealPath(const char* path)
{
    if (Injected(Call::RealPath)) return std::nullopt;
    // The buffer comes from malloc inside realpath, which is why free is the deleter; a null
    // result owns nothing and leaves errno for the caller.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

// Arming a Call again overwrites its earlier failure and skip count; they do not queue. An `error`
// of 0 disarms the slot, and a negative `skip` acts like 0.
void FailOnce(Call call, int error, int skip)
{
    pending[static_cast<std::size_t>(call)] = Pending{error, skip};
}

// Empties the failure slots only; an installed observer stays until ObserveCalls replaces it.
void ClearFailures() noexcept
{
    pending.fill(Pending{});
}

// Stays true while skipped calls pass and turns false once the failure has fired, so a caller can
// check afterwards whether the armed call was ever reached.
bool FailurePending(Call call) noexcept
{
    return pending[static_cast<std::size_t>(call)].error != 0;
}

void ObserveCalls(CallObserver callObserver) noexcept
{
    // The release pairs with the acquire load in Injected: what was written before installing the
    // observer is visible to it on any calling thread. Passing nullptr turns observation off,
    // though a call that has already loaded the old pointer may still run it.
    observer.store(callObserver, std::memory_order_release);
}

}  // namespace rtl::sys
