#pragma once

// A file descriptor with one owner, closed through the system-call seam when
// the owner lets it go.

#include <cerrno>
#include <utility>

#include "rtl/sys/syscalls.h"

namespace rtl::sys {

class UniqueFd final {
public:
    UniqueFd() noexcept = default;
    // Takes over `fd`; -1 (or any negative value) owns nothing.
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    // Closes what it owns; errno stays as it was.
    ~UniqueFd() { Reset(); }

    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return fd_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int Release() noexcept { return std::exchange(fd_, -1); }

    // Closes what it owns and takes over `fd`, for a close whose result
    // does not matter; errno stays as it was.
    void Reset(int fd = -1) noexcept
    {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) {
            const int error = errno;
            sys::Close(old);
            errno = error;
        }
    }

    // Closes what it owns, for a close whose result matters: 0, or -1 with
    // errno as close(2) gives it. The descriptor is released either way.
    // Owning nothing: 0.
    int Close() noexcept
    {
        const int old = Release();
        return old >= 0 ? sys::Close(old) : 0;
    }

private:
    int fd_ = -1;
};

}  // namespace rtl::sys
