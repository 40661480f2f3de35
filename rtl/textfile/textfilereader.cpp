/*
 * Feeds one guarded buffer from a file or from memory, for the scanners in the header. Open and
 * OpenMemory both run Reset and then Start, which sets up an empty buffer; the first bytes arrive
 * when a scanner meets the guard at end_ and calls Refill. The unread bytes lie between pos_ and
 * end_, and whatever moves end_ must call MarkEnd before the next scan.
 */
#include "rtl/textfile/textfilereader.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "rtl/numbers/inttext.h"
#include "rtl/base/ioerror.h"
#include "rtl/base/readprogress.h"
#include "rtl/sys/syscalls.h"

namespace rtl {

TextFileReader::TextFileReader(std::size_t bufferSize, LinePass pass)
    : maxBlock_(std::max(bufferSize, kMinBufferSize)),
      base_(inline_),
      pos_(inline_),
      end_(inline_),
      pass_(pass)
{
    MarkEnd();
}

TextFileReader::~TextFileReader() = default;

// Leaves result_ alone, so a code recorded by Close survives for IOResult, and keeps heap_ for the
// next source.
void TextFileReader::Reset()
{
    file_.Reset();
    memory_ = {};
    sourceDone_ = true;
    stopped_ = false;
    fetched_ = 0;
    pos_ = end_ = base_ = inline_;
    MarkEnd();
}

void TextFileReader::Start(std::uint64_t size)
{
    // As large as the source, never less than a token needs, never more
    // than asked for.
    block_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(size, kMinBufferSize, maxBlock_));
    // With the default limit, an empty source gives a block of 33, 5000 bytes give 5000 on the
    // heap, and 1 MiB gives 131072.
    if (block_ <= kInlineBlock) {
        base_ = inline_;
    } else {
        if (allocated_ < block_) {
            heap_ = std::make_unique_for_overwrite<unsigned char[]>(block_ + kPadding);
            allocated_ = block_;
        }
        base_ = heap_.get();
    }
    pos_ = end_ = base_;
    MarkEnd();
    sourceDone_ = false;
    if (progress_ != nullptr) progress_->Opened(size);
}

void TextFileReader::MarkEnd() noexcept
{
    // Loads may reach past the guard; give them defined bytes.
    *end_ = kEndMark;
    std::memset(end_ + 1, 0, kPadding - 1);
}

void TextFileReader::Open(const std::string& path)
{
    Reset();
    // c_str() would end at the embedded NUL and name another file.
    if (path.find('\0') != std::string::npos) {
        Record(kErrorInvalidFilename);
        return;
    }
    // O_NONBLOCK so that opening a FIFO returns at once; it is refused below.
    sys::UniqueFd file(sys::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        Record(InOutCodeFromErrno(errno));
        return;
    }
    struct stat status {};
    int code = 0;
    if (sys::Fstat(file.Get(), &status) != 0)
        code = InOutCodeFromErrno(errno);
    else if (!S_ISREG(status.st_mode))
        code = kErrorAccessDenied;
    else if (sys::Flock(file.Get(), LOCK_SH | LOCK_NB) != 0)
        code = InOutCodeFromErrno(errno);
    if (code != 0) {
        Record(code);
        return;
    }
    file_ = std::move(file);
    // The size only picks the block and informs progress_; reading ends when Read returns 0, so a
    // file that grows meanwhile is read on.
    Start(static_cast<std::uint64_t>(status.st_size));
}

void TextFileReader::OpenMemory(std::string_view bytes)
{
    Reset();
    memory_ = bytes;
    Start(bytes.size());
}

void TextFileReader::Close()
{
    if (file_.Close() != 0) Record(InOutCodeFromErrno(errno));
    Reset();
}

std::size_t TextFileReader::Fetch(unsigned char* into, std::size_t size)
{
    if (!file_.IsOpen()) {
        const std::size_t n = std::min(size, memory_.size());
        std::memcpy(into, memory_.data(), n);
        memory_.remove_prefix(n);
        return n;
    }
    for (;;) {
        const ssize_t n = sys::Read(file_.Get(), into, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        Record(InOutCodeFromErrno(errno));
        // Refill takes 0 as the end and sets sourceDone_, so a failed read is not tried again.
        return 0;
    }
}

bool TextFileReader::Refill()
{
    if (sourceDone_) return false;
    if (progress_ != nullptr && progress_->StopRequested()) {
        stopped_ = true;
        sourceDone_ = true;
        return false;
    }
    // Keep the unread bytes (at most a token's worth) at the front.
    unsigned char* const base = base_;
    const std::size_t kept = static_cast<std::size_t>(end_ - pos_);
    if (kept != 0 && pos_ != base) std::memmove(base, pos_, kept);
    pos_ = base;
    end_ = base + kept;
    // Callers refill with at most 32 bytes unread and block_ is at least 33, so there is room for
    // one byte or more; a request for none would pass for the end.
    const std::size_t got = Fetch(end_, block_ - kept);
    end_ += got;
    // Needed even when nothing came, since the move to the front shifted end_.
    MarkEnd();
    fetched_ += got;
    if (progress_ != nullptr) progress_->Fetched(fetched_);
    if (got == 0) sourceDone_ = true;
    return got != 0;
}

void TextFileReader::EnsureToken()
{
    // Loops because a read may return less than asked: 10 unread bytes plus 5 fetched are still
    // too few. At the source's end the guard serves as the stopping byte.
    while (static_cast<std::size_t>(end_ - pos_) <= kMaxTokenLength && Refill()) {
    }
}

std::int32_t TextFileReader::ReadTokenGeneral()
{
    // Collect the token: up to 32 bytes above 0x20; the guard byte stops it.
    std::size_t length = 0;
    while (length < kMaxTokenLength && pos_[length] > kBlankMax) ++length;
    // Points into the buffer, so it must be converted before the next Refill.
    const std::string_view token(reinterpret_cast<const char*>(pos_), length);
    pos_ += length;
    // Convert it.
    if (const std::optional<std::int32_t> value = ParseIntegerText(token)) return *value;
    Record(kErrorInvalidNumber);
    return 0;
}

}  // namespace rtl
