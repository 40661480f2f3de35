#include "rtl/textfilewriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "rtl/ioerror.h"
#include "rtl/syscalls.h"

namespace rtl {
namespace {

constexpr int kErrorFileNotOpen = 103;

int CodeOfErrno() noexcept { return InOutCodeFromErrno(errno); }

}  // namespace

TextFileWriter::~TextFileWriter()
{
    Abandon();
}

void TextFileWriter::Abandon() noexcept
{
    replacement_.Abandon();
    if (target_ >= 0) sys::Close(target_);
    way_ = Way::Closed;
    target_ = -1;
    fd_ = -1;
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
    // blocking the open. Without O_EXCL a dangling link's target is created.
    int fd = sys::Open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool created = fd < 0 && errno == ENOENT;
    if (created) fd = sys::Open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        Record(CodeOfErrno());
        return;
    }
    target_ = fd;
    if (sys::Flock(fd, LOCK_EX | LOCK_NB) != 0 || !Prepare(path, fd, created)) {
        Record(CodeOfErrno());
        Abandon();
    }
}

bool TextFileWriter::Prepare(const std::string& path, int fd, bool created)
{
    struct stat status {};
    const bool known = sys::Fstat(fd, &status) == 0;
    if (known && !S_ISREG(status.st_mode)) {
        // A device holds no content to keep: write to it directly, blocking.
        const int flags = sys::FcntlGetFlags(fd);
        if (flags < 0 || sys::FcntlSetFlags(fd, flags & ~O_NONBLOCK) != 0) return false;
        way_ = Way::AsItIs;
        fd_ = fd;
        return true;
    }
    if (!created && known && status.st_nlink == 1 && replacement_.Create(path, fd, status)) {
        way_ = Way::Replace;
        fd_ = replacement_.Fd();
        return true;
    }
    // In place: cut only now that the lock keeps other writers out.
    if (!created && sys::Ftruncate(fd, 0) != 0) return false;
    way_ = Way::InPlace;
    fd_ = fd;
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
    // After a lost block the file would have a gap: it keeps what came before.
    if (failure_ != 0) return;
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

    int code = failure_;
    switch (way_) {
    case Way::Replace:
        // Replace the target only with a complete file that has reached the disk.
        if (code == 0) {
            if (const int error = replacement_.Commit(); error != 0) code = InOutCodeFromErrno(error);
        }
        // The old file's descriptor carried no data; closing it only drops the lock.
        break;
    case Way::InPlace: {
        const bool synced = sys::Fsync(target_) == 0;
        if (code == 0 && !synced) code = CodeOfErrno();
        [[fallthrough]];
    }
    case Way::AsItIs: {
        const bool closed = sys::Close(target_) == 0;
        target_ = -1;
        if (code == 0 && !closed) code = CodeOfErrno();
        break;
    }
    case Way::Closed: break;
    }
    if (code != 0) Record(code);
    Abandon();
}

}  // namespace rtl
