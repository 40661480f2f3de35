#pragma once

// The link seam under the system-call wrappers of syscalls.h: each wrapper
// asks CallFails before it calls the system. The program links the
// definition in nofaults.cpp, which lets every call through; the tests link
// one of their own (tests/support/faultinjection.h) that can make a chosen
// call fail or hold it up. Nothing in this header is for other callers.

namespace rtl::sys {

enum class Call {
    Open,
    OpenTmpFile,
    Read,
    Write,
    Fsync,
    Ftruncate,
    Close,
    Flock,
    Fstat,
    Stat,
    Statx,
    Fstatfs,
    Fcntl,
    Ioctl,
    Fchmod,
    Fchown,
    CopyPermissions,
    CopyAttributes,
    GetXattr,
    SetXattr,
    Link,
    Rename,
    Unlink,
    RealPath,
};

inline constexpr int kCallCount = static_cast<int>(Call::RealPath) + 1;

// True when `call` is to fail now without reaching the system, with errno
// set to the error it fails with. Called on the thread that makes the call.
bool CallFails(Call call) noexcept;

}  // namespace rtl::sys
