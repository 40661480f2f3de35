#include "rtl/syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace rtl::sys {
namespace {

struct Pending {
    int error = 0;  // 0: nothing pending
    int skip = 0;
};

std::array<Pending, kCallCount> pending;
CallObserver observer = nullptr;

// True when `call` is to fail now; sets errno for the caller.
bool Injected(Call call) noexcept
{
    if (observer != nullptr) observer(call);
    Pending& p = pending[static_cast<std::size_t>(call)];
    if (p.error == 0) return false;
    if (p.skip > 0) {
        --p.skip;
        return false;
    }
    errno = p.error;
    p.error = 0;
    return true;
}

}  // namespace

const char* CallName(Call call) noexcept
{
    switch (call) {
    case Call::Open: return "open";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Fsync: return "fsync";
    case Call::Close: return "close";
    case Call::Flock: return "flock";
    case Call::Fstat: return "fstat";
    case Call::Fcntl: return "fcntl";
    case Call::Fchmod: return "fchmod";
    case Call::Rename: return "rename";
    case Call::Unlink: return "unlink";
    case Call::RealPath: return "realpath";
    }
    return "?";
}

int Open(const char* path, int flags, mode_t mode)
{
    if (Injected(Call::Open)) return -1;
    return ::open(path, flags, mode);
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

int Close(int fd)
{
    if (Injected(Call::Close)) {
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

int Fchmod(int fd, mode_t mode)
{
    if (Injected(Call::Fchmod)) return -1;
    return ::fchmod(fd, mode);
}

int Rename(const char* from, const char* to)
{
    if (Injected(Call::Rename)) return -1;
    return ::rename(from, to);
}

int Unlink(const char* path)
{
    if (Injected(Call::Unlink)) return -1;
    return ::unlink(path);
}

std::optional<std::string> RealPath(const char* path)
{
    if (Injected(Call::RealPath)) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

void FailOnce(Call call, int error, int skip)
{
    pending[static_cast<std::size_t>(call)] = Pending{error, skip};
}

void ClearFailures() noexcept
{
    pending.fill(Pending{});
}

bool FailurePending(Call call) noexcept
{
    return pending[static_cast<std::size_t>(call)].error != 0;
}

void ObserveCalls(CallObserver callObserver) noexcept
{
    observer = callObserver;
}

}  // namespace rtl::sys
