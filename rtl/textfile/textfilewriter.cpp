#include "rtl/textfile/textfilewriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "rtl/base/ioerror.h"
#include "rtl/sys/syscalls.h"

namespace rtl {
namespace {

// Attempts at opening a target that other saves keep replacing.
constexpr int kOpenAttempts = 100;

int CodeOfErrno() noexcept { return InOutCodeFromErrno(errno); }

}  // namespace

TextFileWriter::~TextFileWriter()
{
    Abandon();
}

void TextFileWriter::Abandon() noexcept
{
    replacement_.Abandon();
    target_.Reset();
    way_ = Way::Closed;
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
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        switch (OpenTarget(path)) {
        case Opening::Ready: return;
        case Opening::Failed:
            Record(InOutCodeOfFailedOpen(errno));
            return;
        case Opening::Replaced: continue;
        }
    }
    // Other saves kept replacing the file under this one.
    Record(kErrorAccessDenied);
}

TextFileWriter::Opening TextFileWriter::OpenTarget(const std::string& path)
{
    // Open what is there without cutting it; O_NONBLOCK keeps a FIFO from
    // blocking the open.
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = sys::Open(path.c_str(), kFlags);
    if (fd >= 0) return Opened(path, fd, false);
    if (errno != ENOENT) return Opening::Failed;
    // O_EXCL tells a file made here from one another program made meanwhile.
    fd = sys::Open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return Opened(path, fd, true);
    if (errno != EEXIST) return Opening::Failed;
    // Made elsewhere meanwhile, or a dangling link, which refuses O_EXCL and
    // has its target created through it.
    fd = sys::Open(path.c_str(), kFlags);
    if (fd >= 0) return Opened(path, fd, false);
    if (errno != ENOENT) return Opening::Failed;
    fd = sys::Open(path.c_str(), kFlags | O_CREAT, 0666);
    if (fd >= 0) return Opened(path, fd, true);
    return Opening::Failed;
}

TextFileWriter::Opening TextFileWriter::Opened(const std::string& path, int fd, bool created)
{
    target_.Reset(fd);
    if (sys::Flock(fd, LOCK_EX | LOCK_NB) != 0) return Refused(path, created);
    struct stat status {};
    const bool known = sys::Fstat(fd, &status) == 0;
    // Another save may have renamed its file over the name between the open
    // and the lock: writing to the file left behind would reach no one.
    if (known && !StillNamed(path, status)) {
        Abandon();
        return Opening::Replaced;
    }
    if (!Prepare(path, fd, known ? &status : nullptr, created)) return Refused(path, created);
    return Opening::Ready;
}

TextFileWriter::Opening TextFileWriter::Refused(const std::string& path, bool created)
{
    const int error = errno;
    if (created) RemoveCreated(path);
    Abandon();
    errno = error;
    return Opening::Failed;
}

bool TextFileWriter::StillNamed(const std::string& path, const struct stat& status)
{
    struct stat named {};
    if (sys::Stat(path.c_str(), &named) != 0) return errno != ENOENT;
    return named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

void TextFileWriter::RemoveCreated(const std::string& path)
{
    // Only while the name still leads to the file made here: through a
    // dangling link that is the link's target, not the link.
    struct stat made {};
    struct stat named {};
    const std::optional<std::string> real = sys::RealPath(path.c_str());
    if (real && sys::Fstat(target_.Get(), &made) == 0 && sys::Stat(real->c_str(), &named) == 0 &&
        named.st_dev == made.st_dev && named.st_ino == made.st_ino)
        sys::UnlinkAt(AT_FDCWD, real->c_str());
}

bool TextFileWriter::Prepare(const std::string& path, int fd, const struct stat* status, bool created)
{
    if (status != nullptr && !S_ISREG(status->st_mode)) {
        // A device holds no content to keep: write to it directly, blocking.
        const int flags = sys::FcntlGetFlags(fd);
        if (flags < 0 || sys::FcntlSetFlags(fd, flags & ~O_NONBLOCK) != 0) return false;
        way_ = Way::AsItIs;
        return true;
    }
    if (!created && status != nullptr && status->st_nlink == 1 && replacement_.Create(path, fd, *status)) {
        way_ = Way::Replace;
        return true;
    }
    // In place: cut only now that the lock keeps other writers out.
    if (!created && sys::Ftruncate(fd, 0) != 0) return false;
    way_ = Way::InPlace;
    return true;
}

void TextFileWriter::Write(std::string_view text)
{
    if (way_ == Way::Closed) {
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
        const ssize_t n = sys::Write(Destination(), p, left);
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
    if (way_ == Way::Closed) return;
    if (used_ != 0) Flush();

    int code = failure_;
    switch (way_) {
    case Way::Replace:
        // Replace the target only with a complete file that has reached the disk.
        if (code == 0) code = replacement_.Seal();
        // A FUSE driver hides a file that is open while another is renamed
        // over it and replaces it in two steps, so the old file is closed
        // first. Its descriptor carried no data: closing it only drops the lock.
        target_.Reset();
        if (code == 0) code = replacement_.Rename();
        break;
    case Way::InPlace: {
        const bool synced = sys::Fsync(target_.Get()) == 0;
        if (code == 0 && !synced) code = CodeOfErrno();
        [[fallthrough]];
    }
    case Way::AsItIs: {
        const bool closed = target_.Close() == 0;
        if (code == 0 && !closed) code = CodeOfErrno();
        break;
    }
    case Way::Closed: break;
    }
    if (code != 0) Record(code);
    Abandon();
}

}  // namespace rtl
