#pragma once

// Buffered writing of a text file that replaces its target without loss
// where it can.
//
// Rewrite opens the target the way the platform's text files do (create or
// replace, an exclusive advisory lock taken without waiting), following
// symbolic links, dangling ones too. Once locked, it checks that the name
// still leads to the file it locked, and starts again if another save has
// renamed a file over it meanwhile. An existing regular file with a single
// link is replaced by a new file in its folder (see rtl/textfile/replacementfile.h):
// the new file takes the old one's owner, group, mode, ACLs, extended
// attributes and inode flags and is renamed over it only after every byte
// has been written, flushed and closed, with the old one closed too; until
// then, and after any failure, the old file stays exactly as it was. Where
// that cannot be done without changing the file or having the rename
// refused (no new file can be made in the folder, what the file has cannot
// be carried, a second hard link, a bind mount, an append-only folder, a
// file system whose files live elsewhere), the target is written in place:
// cut to zero length once the lock is held, written, flushed and closed,
// holding what reached it after a failure. A missing target is created and
// written the same way; a target that is not a regular file (a device) is
// written as it is.
//
// Bytes are handed to the system in blocks of 128, the rest at the close.
// Operations don't throw: each failure records a code (see
// rtl/base/ioerror.h) that IOResult() hands back and clears.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "rtl/sys/uniquefd.h"
#include "rtl/textfile/replacementfile.h"

namespace rtl {

class TextFileWriter final {
public:
    static constexpr std::size_t kBlockSize = 128;

    TextFileWriter() = default;
    // Abandons a file that was not closed: a target being replaced keeps its
    // old content, one written in place holds what reached it.
    ~TextFileWriter();

    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates or replaces `path` for writing, abandoning whatever was open.
    // Fails, recording a code (rtl::InOutCodeOfFailedOpen) and touching
    // nothing, when the name is empty or invalid, its folder is missing, it
    // names a folder, its lock is held elsewhere, or the target can be
    // neither opened for writing nor created; a file it created before such
    // a failure is removed again. A new file gets the mode 0666 less the
    // umask.
    void Rewrite(const std::string& path);

    // Appends `text`; each full block of 128 bytes goes to the system at once.
    // A failed write records its code; nothing after it reaches the file, and
    // the file can no longer replace its target.
    void Write(std::string_view text);

    // Appends CR LF.
    void WriteLineEnd() { Write("\r\n"); }

    // Writes what is buffered, flushes a regular file to disk and closes; a
    // replacement is then renamed over its target and the folder synced. A
    // failure at any step, or an earlier failed write, records a code; a
    // target being replaced then stays as it was. Nothing open: no-op.
    void Close();

    // The last recorded code, 0 if none; clears it.
    int IOResult() noexcept
    {
        const int code = result_;
        result_ = 0;
        return code;
    }

private:
    enum class Way { Closed, Replace, InPlace, AsItIs };
    // How one attempt at opening the target ended; Failed leaves errno.
    enum class Opening { Ready, Failed, Replaced };

    Opening OpenTarget(const std::string& path);
    // Locks the open target `fd` and makes it ready for writing.
    Opening Opened(const std::string& path, int fd, bool created);
    // Closes the target after a failure, removing it when this save made it.
    Opening Refused(const std::string& path, bool created);
    // True unless the name now leads to another file than `status` or none.
    static bool StillNamed(const std::string& path, const struct stat& status);
    void RemoveCreated(const std::string& path);
    // Makes the open, locked target `fd`, with `status` its fstat where it
    // is known, ready for writing; false with errno.
    bool Prepare(const std::string& path, int fd, const struct stat* status, bool created);
    // Hands the buffered bytes to the system.
    void Flush();
    // Closes everything; a replacement is removed.
    void Abandon() noexcept;
    void Record(int code) noexcept { result_ = code; }
    // Where the bytes go: the replacement, else the target; -1 while closed.
    int Destination() const noexcept
    {
        if (way_ == Way::Closed) return -1;
        return way_ == Way::Replace ? replacement_.Fd() : target_.Get();
    }

    Way way_ = Way::Closed;
    sys::UniqueFd target_;  // the target, held locked while it is open
    ReplacementFile replacement_;
    int failure_ = 0;  // code of a failed write: the file is incomplete
    char buffer_[kBlockSize];
    std::size_t used_ = 0;
    int result_ = 0;
};

}  // namespace rtl
