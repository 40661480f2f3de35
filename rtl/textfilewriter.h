#pragma once

// Buffered writing of a text file that replaces its target safely.
//
// Rewrite opens the target the way the platform's text files do (create or
// replace, an exclusive advisory lock taken without waiting), but an existing
// regular file is never cut short: the bytes go to a new file in the same
// folder, which takes the old file's permissions and replaces it by rename
// only after every byte has been written, flushed and closed. Until then, and
// after any failure, the old file stays exactly as it was and the new one is
// removed. A symbolic link is followed: the file it points to is replaced.
// A target that is not a regular file (a device) is written in place.
//
// Bytes are handed to the system in blocks of 128, the rest at the close.
// Operations don't throw: each failure records a code (see rtl/ioerror.h)
// that IOResult() hands back and clears.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

class TextFileWriter final {
public:
    static constexpr std::size_t kBlockSize = 128;

    TextFileWriter() = default;
    // Abandons a file that was not closed: the target keeps its old content.
    ~TextFileWriter();

    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates or replaces `path` for writing, abandoning whatever was open.
    // Fails, recording a code and touching nothing, when the name is empty or
    // invalid, its folder is missing, it names a folder, its lock is held
    // elsewhere, or the new file cannot be made. A new file gets the mode
    // 0666 less the umask.
    void Rewrite(const std::string& path);

    // Appends `text`; each full block of 128 bytes goes to the system at once.
    // A failed write records its code; that block is lost, and the file can
    // no longer replace its target.
    void Write(std::string_view text);

    // Appends CR LF.
    void WriteLineEnd() { Write("\r\n"); }

    // Writes what is buffered and closes. For a replacement: flushes to disk,
    // closes and renames over the target; a failure at any step, or an
    // earlier failed write, records a code, removes the new file and leaves
    // the target as it was. Nothing open: no-op.
    void Close();

    // The last recorded code, 0 if none; clears it.
    int IOResult() noexcept
    {
        const int code = result_;
        result_ = 0;
        return code;
    }

private:
    // Hands the buffered bytes to the system.
    void Flush();
    // Creates the new file beside `target`; false with errno on failure.
    bool CreateReplacement(const std::string& target, mode_t mode, bool keepMode);
    // Closes both files and removes the new one.
    void Abandon() noexcept;
    void Record(int code) noexcept { result_ = code; }

    int fd_ = -1;          // where the bytes go
    int targetFd_ = -1;    // the old file, held locked while it is replaced
    bool replacing_ = false;
    std::string tempPath_;  // the new file, while replacing
    std::string targetPath_;
    int failure_ = 0;       // code of a failed write: the file is incomplete
    char buffer_[kBlockSize];
    std::size_t used_ = 0;
    int result_ = 0;
};

}  // namespace rtl
