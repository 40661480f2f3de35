/*
 * Translates in two steps: an errno value becomes one of the program's codes, and the code then
 * picks the message. Keeping the steps apart lets an error carry both code and text.
 */
#include "rtl/base/ioerror.h"

#include <cerrno>
#include <string>

namespace rtl {

std::string InOutErrorMessage(int code)
{
    switch (code) {
    case kErrorFileNotFound: return "File not found";
    case kErrorInvalidFilename: return "Invalid filename";
    case kErrorTooManyOpenFiles: return "Too many open files";
    case kErrorAccessDenied: return "File access denied";
    case kErrorReadBeyondEnd: return "Read beyond end of file";
    case kErrorDiskFull: return "Disk full";
    case kErrorInvalidNumber: return "Invalid numeric input";
    // Offset system errors end here: EIO, 5 on Linux, arrives as 1005 and reads "I/O error 1005".
    default: return "I/O error " + std::to_string(code);
    }
}

EInOutError MakeInOutError(int code)
{
    return EInOutError(code, InOutErrorMessage(code));
}

int InOutCodeFromErrno(int error) noexcept
{
    switch (error) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kErrorInvalidFilename;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kErrorAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    default: return kSystemErrorBase + error;
    }
}

int InOutCodeOfFailedOpen(int error) noexcept
{
    // Tested before the general mapping, which would turn EISDIR, 21 on Linux, into 1021 instead
    // of 5.
    switch (error) {
    case EISDIR:
    case ENXIO:
    case EWOULDBLOCK: return kErrorAccessDenied;
    default: return InOutCodeFromErrno(error);
    }
}

}  // namespace rtl
