#include "rtl/textfilewriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "rtl/inttostr.h"
#include "rtl/ioerror.h"
#include "rtl/syscalls.h"

namespace rtl {
namespace {

constexpr int kErrorFileNotOpen = 103;
// Longest part of the target's name kept in the new file's name, so that the
// new name stays within the system's limit.
constexpr std::size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 100;

int CodeOfErrno() noexcept { return InOutCodeFromErrno(errno); }

}  // namespace

TextFileWriter::~TextFileWriter()
{
    Abandon();
}

void TextFileWriter::Abandon() noexcept
{
    if (fd_ >= 0) sys::Close(fd_);
    if (!tempPath_.empty()) sys::Unlink(tempPath_.c_str());
    if (targetFd_ >= 0) sys::Close(targetFd_);
    fd_ = -1;
    targetFd_ = -1;
    replacing_ = false;
    tempPath_.clear();
    targetPath_.clear();
    failure_ = 0;
    used_ = 0;
}

void TextFileWriter::Rewrite(const std::string& path)
{
    Abandon();
    if (path.empty() || path.find('\0') != std::string::npos) {
        Record(kErrorInvalidFilename);
        return;
    }
    // Open what is there without cutting it; O_NONBLOCK keeps a FIFO from
    // blocking the open.
    const int fd = sys::Open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            Record(CodeOfErrno());
            return;
        }
        // No target yet: a new file, made the same way.
        if (!CreateReplacement(path, 0666, false)) {
            Record(CodeOfErrno());
            return;
        }
        replacing_ = true;
        targetPath_ = path;
        return;
    }

    struct stat status {};
    if (sys::Fstat(fd, &status) != 0 || sys::Flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Record(CodeOfErrno());
        sys::Close(fd);
        return;
    }

    if (!S_ISREG(status.st_mode)) {
        // A device holds no content to keep: write to it directly, blocking.
        const int flags = sys::FcntlGetFlags(fd);
        if (flags < 0 || sys::FcntlSetFlags(fd, flags & ~O_NONBLOCK) != 0) {
            Record(CodeOfErrno());
            sys::Close(fd);
            return;
        }
        fd_ = fd;
        return;
    }

    const std::optional<std::string> target = sys::RealPath(path.c_str());
    if (!target || !CreateReplacement(*target, status.st_mode & 07777, true)) {
        Record(CodeOfErrno());
        sys::Close(fd);
        return;
    }
    targetFd_ = fd;
    replacing_ = true;
    targetPath_ = *target;
}

bool TextFileWriter::CreateReplacement(const std::string& target, mode_t mode, bool keepMode)
{
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = target.substr(0, nameStart);
    const std::string name = target.substr(nameStart, kMaxNamePart);
    if (name.empty()) {
        errno = EISDIR;
        return false;
    }

    // A hidden name of our own beside the target; O_EXCL never reuses a file.
    static unsigned counter = 0;
    int fd = -1;
    std::string tempPath;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        tempPath = folder + "." + name + "." + IntToStr(static_cast<std::int32_t>(::getpid())) + "-" +
                   IntToStr(static_cast<std::int32_t>(counter++ & 0x7FFFFFFF)) + ".tmp";
        fd = sys::Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The mode given to open was cut by the umask; the old file's is kept whole.
    if (keepMode && sys::Fchmod(fd, mode) != 0) {
        const int error = errno;
        sys::Close(fd);
        sys::Unlink(tempPath.c_str());
        errno = error;
        return false;
    }
    fd_ = fd;
    tempPath_ = tempPath;
    return true;
}

void TextFileWriter::Write(std::string_view text)
{
    if (fd_ < 0) {
        Record(kErrorFileNotOpen);
        return;
    }
    while (!text.empty()) {
        const std::size_t n = std::min(kBlockSize - used_, text.size());
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
        if (used_ == kBlockSize) Flush();
    }
}

void TextFileWriter::Flush()
{
    const char* p = buffer_;
    std::size_t left = used_;
    used_ = 0;
    while (left != 0) {
        const ssize_t n = sys::Write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure_ = CodeOfErrno();
            Record(failure_);
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void TextFileWriter::Close()
{
    if (fd_ < 0) return;
    if (used_ != 0) Flush();

    if (!replacing_) {
        if (sys::Close(fd_) != 0) Record(CodeOfErrno());
        fd_ = -1;
        Abandon();
        return;
    }

    // Replace the target only with a complete file that has reached the disk.
    int code = failure_;
    if (code == 0 && sys::Fsync(fd_) != 0) code = CodeOfErrno();
    const bool closed = sys::Close(fd_) == 0;
    fd_ = -1;
    if (code == 0 && !closed) code = CodeOfErrno();
    if (code == 0 && sys::Rename(tempPath_.c_str(), targetPath_.c_str()) != 0) code = CodeOfErrno();
    if (code == 0) tempPath_.clear();  // it is the target now
    else Record(code);
    // The old file's descriptor carried no data; closing it only drops the lock.
    Abandon();
}

}  // namespace rtl
