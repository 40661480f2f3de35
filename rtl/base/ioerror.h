#pragma once

// The numbered input/output error: codes, their messages, and how the
// system's error numbers map onto them.

#include <string>

#include "rtl/base/exception.h"

namespace rtl {

// Codes the program itself gives meaning to.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorInvalidFilename = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorReadBeyondEnd = 100;
inline constexpr int kErrorDiskFull = 101;
// A write to a file that is not open; it has no message of its own.
inline constexpr int kErrorFileNotOpen = 103;
inline constexpr int kErrorInvalidNumber = 106;

// Offset added to a system error number that has no code of its own.
inline constexpr int kSystemErrorBase = 1000;

// The message for `code`: "File not found" (2), "Invalid filename" (3),
// "Too many open files" (4), "File access denied" (5), "Read beyond end of
// file" (100), "Disk full" (101), "Invalid numeric input" (106), and
// "I/O error <code>" in decimal for every other code.
std::string InOutErrorMessage(int code);

// The error for `code`, carrying the code and its message.
EInOutError MakeInOutError(int code);

// The code for a Linux errno value `error`: ENOENT 2; ENOTDIR, ENAMETOOLONG 3;
// EMFILE, ENFILE 4; EACCES, EPERM, EROFS, ETXTBSY 5; ENOSPC, EDQUOT, EFBIG
// 101; any other value e gives 1000 + e. Linux numbers overlap the program's
// codes (EIO is 5), so passing them through unchanged would make a hardware
// fault read "File access denied"; the offset keeps every message truthful.
int InOutCodeFromErrno(int error) noexcept;

// The code for an open or create of a file for writing that failed with
// `error`: as InOutCodeFromErrno, except for the errors that only an open
// gives, each of which says the file cannot be had for writing now: EISDIR
// (a folder of that name), ENXIO (a FIFO that nobody reads) and EWOULDBLOCK
// (a lock held by another program) give 5.
int InOutCodeOfFailedOpen(int error) noexcept;

}  // namespace rtl
